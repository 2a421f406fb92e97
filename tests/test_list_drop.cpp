// Files and folders dropped onto the files list and the folders list, on real temporary trees.
#include "base/MainWindowState.h"
#include "collection/ListDrop.h"
#include "support/ScriptedFolderSystem.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cerrno>

using namespace sundrask;

namespace {
// The resolved list holds this until the next rebuild.
const QString Stale = QStringLiteral("/stale.mp3");

// A file system that takes a long time over one path, as a slow disk would.
class SlowOnePath : public FolderSystem {
public:
    explicit SlowOnePath(QString path) : m_path(std::move(path)) {}
    int attributes(const QString& path) override {
        // Only the one chosen path is delayed, by 30 ms. Every other path goes straight to the
        // real file system.
        if (path == m_path)
            QThread::msleep(30);
        return FolderSystem::attributes(path);
    }

private:
    QString m_path;
};
} // namespace

class ListDropTest : public QObject {
    Q_OBJECT
private slots:
    // The expected list below shows the rules: ~tmp.mp3, .hidden.mp3, the pipe and the empty
    // folder give nothing, while read-only .kept.mp3 is kept. A folder's own files come first,
    // ordered without regard to case (B.txt before cover.jpg before README), then its subfolders'
    // files.
    void aFolderOnTheFilesListGivesEveryFileBelowItAndRebuilds() {
        TempTree tree;
        QVERIFY(tree.file("Music/a.mp3"));
        QVERIFY(tree.file("Music/cover.jpg"));
        QVERIFY(tree.file("Music/~tmp.mp3"));
        QVERIFY(tree.file("Music/B.txt"));
        QVERIFY(tree.file("Music/README"));
        QVERIFY(tree.file("Music/.hidden.mp3"));                                      // 34
        QVERIFY(tree.file("Music/.kept.mp3") && tree.chmod("Music/.kept.mp3", 0444)); // 35
        QVERIFY(tree.pipe("Music/pipe.mp3"));
        QVERIFY(tree.file("Music/disc 2/c.mp3"));
        QVERIFY(tree.folder("Music/empty"));

        MainWindowState state;
        // The earlier entry stays first. The stale resolved entry must be replaced by a rebuild,
        // not merely added to.
        state.files.append(QStringLiteral("/earlier.mp3"));
        state.resolved.append(Stale);
        ScriptedPlatform platform;
        dropOnFilesList(state, platform, {tree.path("Music")});

        const QStringList expected =
            QStringList{"/earlier.mp3"} +
            tree.paths({"Music/.kept.mp3", "Music/a.mp3", "Music/B.txt", "Music/cover.jpg",
                        "Music/README", "Music/disc 2/c.mp3"});
        QCOMPARE(state.files.texts(), expected);
        QCOMPARE(state.resolved.texts(), expected); // rebuilt: the files list as it is
        // The drop returns the pointer to its default shape when it finishes.
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(platform.messages.isEmpty());
    }

    void droppedFilesAreAppendedExactlyAsTheyCame() {
        TempTree tree;
        QVERIFY(tree.file("notes.txt"));
        // Nothing is normalised: the doubled slash and the missing gone.mp3 are kept as given. The
        // third path is the first one spelt another way.
        const QStringList dropped{tree.root() + "//notes.txt", tree.path("gone.mp3"),
                                  tree.path("notes.txt")};
        MainWindowState state;
        ScriptedPlatform platform;
        dropOnFilesList(state, platform, dropped);
        QCOMPARE(state.files.texts(), dropped);
        // The same file, spelt two ways, is one song.
        QCOMPARE(state.resolved.texts(), dropped.first(2));
        QCOMPARE(state.repeatedListings.size(), 1);
    }

    void severalFoldersAtOnceGiveEachFolderOnceInDropOrder() {
        TempTree tree;
        QVERIFY(tree.file("one/a.mp3"));
        QVERIFY(tree.file("two/b.mp3"));
        QVERIFY(tree.file("loose.mp3"));
        MainWindowState state;
        ScriptedPlatform platform;
        // Each folder is expanded in place, so loose.mp3 stays between the contents of two and
        // one.
        dropOnFilesList(state, platform, tree.paths({"two", "loose.mp3", "one"}));
        QCOMPARE(state.files.texts(), tree.paths({"two/b.mp3", "loose.mp3", "one/a.mp3"}));
    }

    // A hidden folder is one unscanned entry on the files list, and a folder like any other on
    // the folders list.
    void aHiddenFolderIsOneEntryOnEitherList() {
        TempTree tree;
        QVERIFY(tree.file(".secret/a.mp3"));
        const QStringList dropped{tree.path(".secret")};
        ScriptedPlatform platform;

        MainWindowState onFiles;
        dropOnFilesList(onFiles, platform, dropped);
        QCOMPARE(onFiles.files.texts(), dropped);

        MainWindowState onFolders;
        dropOnFoldersList(onFolders, platform, dropped);
        // On the folders list a trailing slash is added.
        QCOMPARE(onFolders.folders.texts(), tree.paths({".secret/"}));
        QCOMPARE(onFolders.resolved.texts(), tree.paths({".secret/a.mp3"}));
    }

    void aFolderOnTheFoldersListIsOneEntryAndSongsGoToTheFilesList() {
        TempTree tree;
        QVERIFY(tree.file("Music/a.mp3"));
        QVERIFY(tree.file("Music/~tmp.mp3"));
        QVERIFY(tree.file("Music/sub/b.mp3"));
        QVERIFY(tree.file("single.mp3"));
        QVERIFY(tree.file("notes.txt"));
        QVERIFY(tree.link("Linked", tree.path("Music")));
        MainWindowState state;
        state.files.append(QStringLiteral("/first.mp3"));
        state.folders.append(QStringLiteral("/kept/"));
        state.resolved.append(Stale);
        ScriptedPlatform platform;

        // Only the folders go to the folders list. Of the files, notes.txt is left out while
        // gone.mp3, though missing, goes to the files list. The trailing "//" of Linked is reduced
        // to one slash.
        dropOnFoldersList(state, platform,
                          tree.paths({"Music", "single.mp3", "notes.txt", "gone.mp3", "Linked//"}));

        QCOMPARE(state.folders.texts(), QStringList{"/kept/"} + tree.paths({"Music/", "Linked/"}));
        QCOMPARE(state.files.texts(),
                 QStringList{"/first.mp3"} + tree.paths({"single.mp3", "gone.mp3"}));
        // Resolution lists the files-list entries first, then the songs under the new folders,
        // without ~tmp.mp3.
        QCOMPARE(state.resolved.texts(),
                 QStringList{"/first.mp3"} +
                     tree.paths({"single.mp3", "gone.mp3", "Music/a.mp3", "Music/sub/b.mp3"}));
        QCOMPARE(state.repeatedListings.size(), 2); // the folder once more, through its link
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(platform.messages.isEmpty());
    }

    void theFolderTest_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("folder") << "plain" << true;
        QTest::newRow("folder named with a trailing slash") << "plain/" << true;
        QTest::newRow("read-only folder") << "locked" << true;
        QTest::newRow("link to a folder") << "link" << true;
        QTest::newRow("hidden folder") << ".hidden" << false;
        QTest::newRow("folder inside a hidden folder") << ".hidden/inner" << true;
        QTest::newRow("file") << "plain/a.mp3" << false;
        QTest::newRow("vanished") << "gone" << false;
        // An empty string is passed as a null QString.
        QTest::newRow("empty") << "" << false;
    }
    void theFolderTest() {
        QFETCH(QString, relative);
        QFETCH(bool, isFolder);
        TempTree tree;
        QVERIFY(tree.file("plain/a.mp3"));
        QVERIFY(tree.folder("locked") && tree.chmod("locked", 0555));
        QVERIFY(tree.link("link", tree.path("plain")));
        QVERIFY(tree.folder(".hidden/inner"));
        const QString path = relative.isEmpty() ? QString() : tree.path(relative);
        QCOMPARE(droppedPathIsFolder(path, realFolderSystem()), isFolder);
    }

    void aSystemFolderIsTakenAsAFile() {
        ScriptedFolderSystem folderSystem;
        // The scripted system reports attribute bits for /proc that droppedPathIsFolder must not
        // take as a folder.
        folderSystem.attributeOverrides.insert("/proc", 16 | 2 | 4);
        QVERIFY(!droppedPathIsFolder("/proc", folderSystem));
    }

    void aFolderThatFailsOnTheWayGivesNothingAndNoMessage() {
        TempTree tree;
        QVERIFY(tree.file("Music/a.mp3"));
        QVERIFY(tree.file("Music/bad/b.mp3"));
        QVERIFY(tree.file("Music/vanishing/c.mp3"));
        ScriptedFolderSystem folderSystem;
        // Listing Music/bad fails with EIO, and reading the attributes of c.mp3 fails with ENOENT.
        folderSystem.fileListingErrors.insert(tree.path("Music/bad"), EIO);
        folderSystem.attributeErrors.insert(tree.path("Music/vanishing/c.mp3"), ENOENT);

        MainWindowState state;
        ScriptedPlatform platform;
        dropOnFilesList(state, platform, {tree.path("Music")}, folderSystem);
        // The file whose attributes could not be read was listed and opened a moment before:
        // it is taken, as the resolution takes it.
        QCOMPARE(state.files.texts(), tree.paths({"Music/a.mp3", "Music/vanishing/c.mp3"}));
        QVERIFY(platform.messages.isEmpty());
    }

    void aLargeDropLetsTheWindowRunAndShowsWhatItHasSoFar() {
        TempTree tree;
        QStringList dropped;
        // None of these files exists. Only the paths and the time spent on them matter.
        for (int i = 0; i < 10000; ++i)
            dropped.append(tree.path(QStringLiteral("song %1.mp3").arg(i)));
        SlowOnePath folderSystem(dropped.at(5000));

        MainWindowState state;
        ScriptedPlatform platform;
        qsizetype shownWhenEventsRan = -1;
        // The single-shot timer runs only when the event loop gets control during the drop. The
        // count it records shows that part of the list, but not all of it, was visible by then.
        QTimer::singleShot(0, [&] { shownWhenEventsRan = state.files.count(); });
        dropOnFilesList(state, platform, dropped, folderSystem);

        QVERIFY(shownWhenEventsRan > 0);
        QVERIFY(shownWhenEventsRan < dropped.size());
        QCOMPARE(state.files.texts(), dropped);
    }

    void aListClearedWhileTheDropRunsStaysConsistent() {
        TempTree tree;
        QVERIFY(tree.file("Music/a.mp3"));
        QVERIFY(tree.file("Music/sub/b.mp3"));
        MainWindowState state;
        state.files.append(QStringLiteral("/earlier.mp3"));
        ScriptedPlatform platform;
        ScriptedFolderSystem folderSystem;
        // The walk lets events run; the user empties the list meanwhile.
        folderSystem.beforeSubFolderListing = [&](const QString&) { state.files.clear(); };
        dropOnFilesList(state, platform, {tree.path("Music")}, folderSystem);
        QCOMPARE(state.files.texts(), tree.paths({"Music/a.mp3", "Music/sub/b.mp3"}));
        QCOMPARE(state.resolved.texts(), state.files.texts());
    }
};

QTEST_GUILESS_MAIN(ListDropTest)
#include "test_list_drop.moc"
