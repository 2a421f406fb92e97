// "Add MP3 File(s)": the open dialog's settings, how the chosen paths reach the files list, the
// limit of the dialog's result text, and the rebuild that follows.
#include "base/ApplicationTitle.h"
#include "base/MainWindowState.h"
#include "collection/AddMp3FilesCommand.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"

#include <QTest>

using namespace sundrask;

namespace {
// The exact text of the refusal expected in the message box when the dialog's result text is too
// long; theResultTextLimit and oneVeryLongPathIsMeasuredWhole both compare against it.
const QString TooManyFiles = QStringLiteral("You've selected too many files to add.\n\n"
                                            "Please try adding via the \"Add All\" button.");

// `count` names of nine characters ("00001.mp3") in `folder`, in that order.
QStringList namesInFolder(const QString& folder, int count) {
    QStringList paths;
    // The number is padded to five digits with zeros, so each name is nine characters with the
    // ".mp3" ending; for example, i = 42 appends folder + "/00042.mp3".
    for (int i = 1; i <= count; ++i)
        paths.append(folder + QStringLiteral("/%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    return paths;
}
} // namespace

// Each slot calls addMp3Files against a ScriptedPlatform. The platform records every open dialog
// in openDialogs and every message in messages, and answers open dialogs from the openAnswers
// queue in order.
class AddMp3FilesTest : public QObject {
    Q_OBJECT
private slots:
    void cancelAddsNothingButRebuilds() {
        MainWindowState state;
        state.files.append(QStringList{"/kept/one.mp3"});
        state.resolved.append(QStringList{"/stale.mp3"});
        ScriptedPlatform platform;
        // Nothing is queued in openAnswers, so the dialog comes back with no choice and the
        // command acts as if it was cancelled.
        addMp3Files(state, platform);

        QCOMPARE(platform.openDialogs.size(), 1);
        const FileDialogRequest& dialog = platform.openDialogs.first();
        QCOMPARE(dialog.title,
                 QStringLiteral("Add File(s) - Hold Ctrl or Shift to select multiple files"));
        QCOMPARE(dialog.filters, (QList<FileFilter>{{"MP3 Files (*.mp3)", "*.mp3"}}));
        QVERIFY(dialog.multipleSelection);
        QVERIFY(dialog.startFolder.isEmpty());

        QCOMPARE(state.files.texts(), QStringList{"/kept/one.mp3"});
        // The rebuild still runs after a cancel: resolved is rebuilt from files, so "/stale.mp3"
        // is gone and only the kept file remains.
        QCOMPARE(state.resolved.texts(), QStringList{"/kept/one.mp3"});
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(state.pointer(), WindowPointer::Default);
    }

    // A single chosen path is appended exactly as given, doubled slashes included. The "several,
    // normalised" row shows several paths coming back with "/music//x/" collapsed to "/music/x/".
    void chosenPathsAreAppendedInTheDialogsOrder_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("appended");
        QTest::newRow("one file, exactly as named")
            << QStringList{"/music//odd///a.mp3"} << QStringList{"/music//odd///a.mp3"};
        QTest::newRow("one file without a folder") << QStringList{"a.mp3"} << QStringList{"a.mp3"};
        QTest::newRow("several in a folder, dialog order")
            << QStringList{"/music/b.mp3", "/music/a.mp3", "/music/ab.mp3"}
            << QStringList{"/music/b.mp3", "/music/a.mp3", "/music/ab.mp3"};
        QTest::newRow("several in the root")
            << QStringList{"/b.mp3", "/a.mp3"} << QStringList{"/b.mp3", "/a.mp3"};
        QTest::newRow("several names sharing a beginning")
            << QStringList{"/music/abc.mp3", "/music/ab.mp3"}
            << QStringList{"/music/abc.mp3", "/music/ab.mp3"};
        QTest::newRow("several, normalised") << QStringList{"/music//x/a.mp3", "/music//x/b.mp3"}
                                             << QStringList{"/music/x/a.mp3", "/music/x/b.mp3"};
        QTest::newRow("several, the same file twice")
            << QStringList{"/music/a.mp3", "/music/a.mp3"}
            << QStringList{"/music/a.mp3", "/music/a.mp3"};
        QTest::newRow("several in different folders")
            << QStringList{"/music/x/a.mp3", "/music/y/b.mp3"}
            << QStringList{"/music/x/a.mp3", "/music/y/b.mp3"};
    }
    void chosenPathsAreAppendedInTheDialogsOrder() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, appended);
        MainWindowState state;
        // The list already holds "/music/a.mp3", so rows that choose it again create a repeated
        // listing.
        state.files.append(QStringList{"/kept/one.mp3", "/music/a.mp3"});
        ScriptedPlatform platform;
        platform.openAnswers.enqueue(chosen);
        addMp3Files(state, platform);

        const QStringList expected = QStringList{"/kept/one.mp3", "/music/a.mp3"} + appended;
        QCOMPARE(state.files.texts(), expected);
        // These songs are gone, so the same text twice is one song.
        QStringList once = expected;
        once.removeDuplicates();
        QCOMPARE(state.resolved.texts(), once);
        // Each extra appearance of a text counts once. In the "same file twice" row, expected
        // holds "/music/a.mp3" three times among 4 entries, and once holds 2 entries, so 2
        // repeated listings are expected.
        QCOMPARE(state.repeatedListings.size(), expected.size() - once.size());
        QVERIFY(platform.messages.isEmpty());
    }

    // The first call adds an existing file and a missing one, and both reach resolved, so
    // existence is not checked. The second call lists a.mp3 again, which gives three files, two
    // resolved entries and one repeated listing.
    void realFilesAreNotTestedOrChanged() {
        TempTree tree;
        QVERIFY(tree.file("songs/a.mp3"));
        MainWindowState state;
        ScriptedPlatform platform;
        const QStringList chosen{tree.path("songs/a.mp3"), tree.path("songs/gone.mp3")};
        platform.openAnswers.enqueue(chosen);
        // The second queued answer is used by the second addMp3Files call.
        platform.openAnswers.enqueue({tree.path("songs/a.mp3")});
        addMp3Files(state, platform);
        addMp3Files(state, platform);
        QCOMPARE(state.files.texts(), chosen + QStringList{tree.path("songs/a.mp3")});
        QCOMPARE(state.resolved.texts(), chosen);
        QCOMPARE(state.repeatedListings.size(), 1);
    }

    // The result text is the folder, then a NUL and a name for each file: 30,000 characters
    // fit, one more does not.
    void theResultTextLimit_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("fits");
        // 2,999 names of 9 characters, each behind a NUL: 29,990 characters plus the folder.
        QTest::newRow("exactly 30,000") << "/abcdefghi" << true;
        QTest::newRow("30,001") << "/abcdefghij" << false;
    }
    void theResultTextLimit() {
        QFETCH(QString, folder);
        QFETCH(bool, fits);
        MainWindowState state;
        state.files.append(QStringList{"/kept/one.mp3"});
        state.resolved.append(QStringList{"/stale.mp3"});
        ScriptedPlatform platform;
        // With the ten-character folder "/abcdefghi", 10 + 2,999 × 10 makes exactly 30,000. One
        // more folder character tips it to 30,001.
        const QStringList chosen = namesInFolder(folder, 2999);
        platform.openAnswers.enqueue(chosen);
        addMp3Files(state, platform);

        // When the result fits, all 2,999 names follow the kept file in the dialog's order, and
        // the rebuild makes resolved equal to files.
        if (fits) {
            QCOMPARE(state.files.count(), 1 + chosen.size());
            QCOMPARE(state.files.texts().mid(1), chosen);
            QCOMPARE(state.resolved.texts(), state.files.texts());
            QVERIFY(platform.messages.isEmpty());
            return;
        }
        // On overflow nothing is appended, and the command returns before the rebuild, so the
        // stale resolved entry survives.
        QCOMPARE(state.files.texts(), QStringList{"/kept/one.mp3"});
        QCOMPARE(state.resolved.texts(), QStringList{"/stale.mp3"}); // not rebuilt
        QCOMPARE(platform.messages.size(), 1);
        const MessageRequest& message = platform.messages.first();
        QCOMPARE(message.text, TooManyFiles);
        // The refusal is a plain box with the application title, a single OK button and no icon.
        QCOMPARE(message.title, applicationTitle());
        QCOMPARE(message.buttons, MessageButtons::Ok);
        QCOMPARE(message.icon, MessageIcon::None);
    }

    // One path of 30,001 characters ('/' plus 30,000 'x') counts in full, so it is refused on its
    // own and the files list stays empty.
    void oneVeryLongPathIsMeasuredWhole() {
        MainWindowState state;
        ScriptedPlatform platform;
        platform.openAnswers.enqueue({u'/' + QString(30000, u'x')});
        addMp3Files(state, platform);
        QVERIFY(state.files.isEmpty());
        QCOMPARE(platform.plainMessageTexts(), QStringList{TooManyFiles});
    }
};

QTEST_MAIN(AddMp3FilesTest)
#include "test_add_mp3_files.moc"
