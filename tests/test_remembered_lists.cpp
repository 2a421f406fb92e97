// The remembered lists: their stored texts, the save on closing and the restore at start-up.
#include "app/Closing.h"
#include "app/RememberedLists.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryConfigHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sundrask;

namespace {

// A store whose chosen keys fail to write, as a full disk or a read-only file would.
class FailingStore : public SettingsStore {
public:
    // Keys listed here make write throw a Failure before anything reaches the base store, so such
    // a key keeps whatever it held; other keys are written normally.
    QStringList failingKeys;
    void write(const QString& key, const QString& value) override {
        if (failingKeys.contains(key))
            throw Failure(QStringLiteral("No space left on device"));
        SettingsStore::write(key, value);
    }
};

} // namespace

// Checks the two stored list formats, what closeProgram writes under "Files" and "ListView3", and
// how RememberedLists reads those texts back at start-up.
class RememberedListsTest : public QObject {
    Q_OBJECT
private slots:
    // Closing ends every long command for good; the next test starts afresh.
    void cleanup() { resumeWorkAfterEnd(); }

    // Each test starts with an emptied configuration home and a fresh scripted platform, so stored
    // values, queued answers and recorded messages from an earlier test cannot leak in.
    void init() {
        m_config.clear();
        m_platform = ScriptedPlatform();
    }

    // Each entry is followed by one ";" and each ";" inside an entry is doubled. For example,
    // ";/x;" becomes ";;/x;;" plus the closing ";", giving ";;/x;;;". Blanks at either end of an
    // entry are kept as written.
    void folderTextsRoundTrip_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("plain") << QStringList{"/music/", "/songs/"}
                               << QStringLiteral("/music/;/songs/;");
        QTest::newRow("semicolon inside")
            << QStringList{"/m/a;b/", "/n/"} << QStringLiteral("/m/a;;b/;/n/;");
        QTest::newRow("semicolons at the edges")
            << QStringList{";/x;", "/y/;;"} << QStringLiteral(";;/x;;;/y/;;;;;");
        QTest::newRow("blanks kept")
            << QStringList{" /lead/", "/trail/ "} << QStringLiteral(" /lead/;/trail/ ;");
    }
    void folderTextsRoundTrip() {
        QFETCH(QStringList, folders);
        QFETCH(QString, stored);
        QCOMPARE(RememberedLists::encodeFolders(folders), stored);
        QStringList back = RememberedLists::splitFolders(stored);
        // Splitting after the last closing ";" yields one empty part, as the plain rows below
        // show, so empty parts are dropped before comparing with the original list.
        back.removeAll(QString());
        QCOMPARE(back, folders);
    }

    // Values written the plain way, each entry followed by ";", read as a plain split.
    void plainFolderTextsReadAsBefore_data() {
        // These rows have no doubled ";", so splitFolders must give exactly what a plain split on
        // ";" gives, trailing empty part included.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("trailing separator")
            << QStringLiteral("/a/;/b/;") << QStringList{"/a/", "/b/", ""};
        QTest::newRow("no trailing separator")
            << QStringLiteral("/a/;/b/") << QStringList{"/a/", "/b/"};
        QTest::newRow("blank entry") << QStringLiteral("/a/; ;") << QStringList{"/a/", " ", ""};
        // An empty text gives no parts at all, not a single empty string.
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void plainFolderTextsReadAsBefore() {
        QFETCH(QString, stored);
        QFETCH(QStringList, parts);
        QCOMPARE(RememberedLists::splitFolders(stored), parts);
    }

    // Old values are written first, so the test proves that closing overwrites them with empty
    // texts rather than leaving them. The "missing" default tells an empty stored value apart from
    // an absent key. The end callback must run exactly once, and no message may appear.
    void closingWithEmptyListsStoresEmptyTexts() {
        SettingsStore settings;
        settings.write(QStringLiteral("Files"), QStringLiteral("/old.mp3||MySeparator12||"));
        settings.write(QStringLiteral("ListView3"), QStringLiteral("/old/;"));
        MainWindowState state;
        int ends = 0;
        closeProgram(state, m_platform, settings, [&] { ++ends; });
        QCOMPARE(settings.read(QStringLiteral("Files"), QStringLiteral("missing")), QString());
        QCOMPARE(settings.read(QStringLiteral("ListView3"), QStringLiteral("missing")), QString());
        QCOMPARE(ends, 1);
        QVERIFY(m_platform.messages.isEmpty());
    }

    // Files are joined with "||MySeparator12||" after each entry, the last one included. Folders
    // use the doubled-";" form, so "/Songs;Live/" is stored as "/Songs;;Live/;".
    void closingStoresTheExactTexts() {
        MainWindowState state;
        state.files.append(QStringList{"/c/a.mp3", "/d/b.mp3"});
        state.folders.append(QStringList{"/Music/", "/Songs;Live/"});
        SettingsStore settings;
        closeProgram(state, m_platform, settings, [] {});
        QCOMPARE(settings.read(QStringLiteral("Files")),
                 QStringLiteral("/c/a.mp3||MySeparator12||/d/b.mp3||MySeparator12||"));
        QCOMPARE(settings.read(QStringLiteral("ListView3")),
                 QStringLiteral("/Music/;/Songs;;Live/;"));
    }

    // What the closing lets run before it saves (an event still queued, such as a drop that
    // came just before the close) neither changes what is saved nor runs on: it is stopped.
    void closingSavesTheListsAsTheyStoodWhenItBegan() {
        MainWindowState state;
        state.files.append(QStringLiteral("/c/a.mp3"));
        state.folders.append(QStringLiteral("/Music/"));
        bool stopped = false;
        // The queued lambda can only run when closeProgram lets events run. It changes both lists
        // and starts a command, and the expected texts are those from before the change. A false
        // result from runStoppable is taken as the command having been stopped.
        QMetaObject::invokeMethod(
            this,
            [&] {
                state.files.append(QStringLiteral("/late.mp3"));
                state.folders.clear();
                stopped = !runStoppable(WorkKind::Command, [] { letEventsRun(); });
            },
            Qt::QueuedConnection);
        SettingsStore settings;
        closeProgram(state, m_platform, settings, [] {});
        QCOMPARE(settings.read(QStringLiteral("Files")),
                 QStringLiteral("/c/a.mp3||MySeparator12||"));
        QCOMPARE(settings.read(QStringLiteral("ListView3")), QStringLiteral("/Music/;"));
        QVERIFY(stopped);
    }

    // A failed write is reported with its step; the other list is still saved and the
    // program still ends.
    void failedWriteStillSavesTheOtherListAndEnds() {
        MainWindowState state;
        state.files.append(QStringLiteral("/a.mp3"));
        state.folders.append(QStringLiteral("/m/"));
        FailingStore settings;
        // Only the "Files" write throws, so the folder list must still be written.
        settings.failingKeys = {QStringLiteral("Files")};
        int ends = 0;
        closeProgram(state, m_platform, settings, [&] { ++ends; });
        QCOMPARE(m_platform.errorBoxes().size(), 1);
        const QString box = m_platform.errorBoxes().first().text;
        QVERIFY(box.startsWith(QStringLiteral("No space left on device\n")));
        QVERIFY(
            box.contains(QLatin1String(ErrorLocation::Closing) + QStringLiteral("at line 110")));
        QCOMPARE(settings.read(QStringLiteral("ListView3")), QStringLiteral("/m/;"));
        QCOMPARE(ends, 1);
    }

    // The rows show the restore's rules. It splits on "||MySeparator12||", with or without a
    // trailing one. It drops entries whose file does not exist or that are blank, and keeps
    // duplicates in stored order. In the last row, " @/a.mp3" names no real file because of its
    // leading space and is dropped, while "@/ spaced.mp3 " names a created file and is kept.
    void restoreKeepsExistingFilesInOrder_data() {
        QTest::addColumn<QString>("stored"); // "@" stands for the folder of real files
        QTest::addColumn<QStringList>("restored");
        QTest::newRow("with trailing separator")
            << "@/a.mp3||MySeparator12||@/b.mp3||MySeparator12||"
            << QStringList{"@/a.mp3", "@/b.mp3"};
        QTest::newRow("without trailing separator")
            << "@/a.mp3||MySeparator12||@/b.mp3" << QStringList{"@/a.mp3", "@/b.mp3"};
        QTest::newRow("vanished file dropped")
            << "@/a.mp3||MySeparator12||@/gone.mp3||MySeparator12||@/b.mp3||MySeparator12||"
            << QStringList{"@/a.mp3", "@/b.mp3"};
        QTest::newRow("same file twice")
            << "@/b.mp3||MySeparator12||@/a.mp3||MySeparator12||@/b.mp3||MySeparator12||"
            << QStringList{"@/b.mp3", "@/a.mp3", "@/b.mp3"};
        QTest::newRow("blank entries dropped")
            << "   ||MySeparator12||@/a.mp3||MySeparator12||||MySeparator12||"
            << QStringList{"@/a.mp3"};
        // Stored as it was, and tested as it was: the space is part of the name.
        QTest::newRow("leading space kept")
            << " @/a.mp3||MySeparator12||@/ spaced.mp3 ||MySeparator12||"
            << QStringList{"@/ spaced.mp3 "};
    }
    void restoreKeepsExistingFilesInOrder() {
        QFETCH(QString, stored);
        QFETCH(QStringList, restored);
        QTemporaryDir music;
        // Opening each file for writing creates it empty; only its existence matters to the
        // restore.
        for (const char* name : {"a.mp3", "b.mp3", " spaced.mp3 "}) {
            QFile file(music.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The "@" placeholder in both columns becomes the temporary folder's path, so the stored
        // and expected paths match.
        stored.replace(u'@', music.path());
        restored.replaceInStrings(QStringLiteral("@"), music.path());

        SettingsStore settings;
        settings.write(QStringLiteral("Files"), stored);
        PathListModel files;
        // Failures during the restore are reported through this trap at the start-up location.
        // None are expected, so the platform records no message.
        ErrorTrap trap(m_platform, ErrorLocation::StartUp);
        RememberedLists::restoreFiles(trap, files, settings);
        QCOMPARE(files.texts(), restored);
        QVERIFY(m_platform.messages.isEmpty());
    }

    // Folders are appended as stored, even "/no/such/", without any check that they exist. An
    // entry of only blanks is dropped, but "/m/ " keeps its trailing blank, and "/m/a;;b/" comes
    // back as "/m/a;b/".
    void restoreAppendsFoldersWithoutTesting_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("restored");
        QTest::newRow("plain") << "/no/such/;/m/;" << QStringList{"/no/such/", "/m/"};
        QTest::newRow("semicolon in a name") << "/m/a;;b/;/n/;" << QStringList{"/m/a;b/", "/n/"};
        QTest::newRow("blanks") << "  ;/m/ ;" << QStringList{"/m/ "};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void restoreAppendsFoldersWithoutTesting() {
        QFETCH(QString, stored);
        QFETCH(QStringList, restored);
        SettingsStore settings;
        settings.write(QStringLiteral("ListView3"), stored);
        PathListModel folders;
        // A folder already in the list shows that restoring appends after it instead of replacing
        // the list.
        folders.append(QStringLiteral("/already/"));
        ErrorTrap trap(m_platform, ErrorLocation::StartUp);
        RememberedLists::restoreFolders(trap, folders, settings);
        QCOMPARE(folders.texts(), QStringList{"/already/"} + restored);
    }

    // Whatever the save writes, the restore gives back, however long the lists.
    void savedListsComeBack() {
        // Forty thousand file entries cycle through the names 0.mp3, 1.mp3 and 2.mp3. Only those
        // three files are created, so each entry names an existing file, and all of them,
        // duplicates included, must come back in order.
        QTemporaryDir music;
        QStringList files;
        for (int i = 0; i < 40000; ++i)
            files.append(music.filePath(QStringLiteral("%1.mp3").arg(i % 3)));
        for (int i = 0; i < 3; ++i) {
            QFile file(files.at(i));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Folder names with ";", non-ASCII characters, "," and "=", and a leading blank, each of
        // which a plain join or split would alter.
        const QStringList folders{"/m/", "/odd;name;/", "/ü/🎵/", "/x,y=z/", " /lead/"};
        MainWindowState before;
        before.files.append(files);
        before.folders.append(folders);
        SettingsStore settings;
        closeProgram(before, m_platform, settings, [] {});

        MainWindowState after;
        ErrorTrap trap(m_platform, ErrorLocation::StartUp);
        // The store that closeProgram wrote is read into a fresh state, so the round trip goes
        // through the real stored texts.
        RememberedLists::restoreFiles(trap, after.files, settings);
        RememberedLists::restoreFolders(trap, after.folders, settings);
        QCOMPARE(after.files.texts(), files);
        QCOMPARE(after.folders.texts(), folders);
    }

private:
    TemporaryConfigHome m_config;
    ScriptedPlatform m_platform;
};

QTEST_MAIN(RememberedListsTest)
#include "test_remembered_lists.moc"
