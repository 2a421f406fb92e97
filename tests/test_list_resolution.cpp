// The rebuild of the resolved list from the files list and the folders list, on real
// temporary trees, and normalizePath.
#include "base/ErrorLocations.h"
#include "base/MainWindowState.h"
#include "collection/ClearLists.h"
#include "collection/ListResolution.h"
#include "collection/NormalizePath.h"
#include "collection/walk/FolderSystem.h"
#include "support/ScriptedFolderSystem.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

using namespace sundrask;

namespace {
// A small collection: top holds songs directly and in a sub-folder.
void makeCollection(TempTree& tree) {
    // QVERIFY returns only from this helper on failure, yet QTest still records the failure
    // against the running test. Top holds two songs whose names differ in letter case, a non-song
    // image and a song one level down, and loose holds the song used by files-list entries and
    // links.
    QVERIFY(tree.file("top/b.mp3"));
    QVERIFY(tree.file("top/A.MP3"));
    QVERIFY(tree.file("top/cover.jpg"));
    QVERIFY(tree.file("top/sub/c.mp3"));
    QVERIFY(tree.file("loose/one.mp3"));
}

// Each repeated listing becomes one "path counted as countedAs" line, so a whole list can be
// checked in one QCOMPARE with a readable difference.
QStringList shown(const QList<RepeatedListing>& listings) {
    QStringList lines;
    for (const RepeatedListing& listing : listings)
        lines.append(listing.path + QStringLiteral(" counted as ") + listing.countedAs);
    return lines;
}
} // namespace

class ListResolutionTest : public QObject {
    Q_OBJECT
private slots:
    // These rows pin the rules of normalizePath. Inside the path, each pair of slashes becomes one
    // in a single left-to-right pass, so nothing is collapsed twice. A leading run of any length
    // becomes one slash. A path of slashes only becomes "/".
    void normalizesPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("clean") << "/music/a.mp3"
                               << "/music/a.mp3";
        QTest::newRow("doubled inside") << "/music//a.mp3"
                                        << "/music/a.mp3";
        // Three slashes: the first pair becomes one slash, and the third is left beside it, giving
        // two.
        QTest::newRow("tripled inside: one pass only") << "/music///a.mp3"
                                                       << "/music//a.mp3";
        // Four slashes: each of the two pairs becomes one, giving two.
        QTest::newRow("four become two") << "/m////a.mp3"
                                         << "/m//a.mp3";
        QTest::newRow("leading run becomes one") << "///music//a.mp3"
                                                 << "/music/a.mp3";
        // A leading pair, as in a network share path, is still reduced to one slash.
        QTest::newRow("leading pair") << "//server/share//a.mp3"
                                      << "/server/share/a.mp3";
        QTest::newRow("root only") << "/"
                                   << "/";
        // Here the run is both leading and the whole path, so only "/" is left.
        QTest::newRow("slashes only") << "////"
                                      << "/";
        QTest::newRow("relative") << "music//a.mp3"
                                  << "music/a.mp3";
        // A trailing pair is handled like one inside: it becomes one slash, and that slash is
        // kept.
        QTest::newRow("trailing pair") << "/music//"
                                       << "/music/";
    }
    void normalizesPaths() {
        QFETCH(QString, path);
        QFETCH(QString, normalized);
        QCOMPARE(normalizePath(path), normalized);
    }

    void bothListsEmptyGiveAnEmptyList() {
        MainWindowState state;
        // The stale entry proves the rebuild empties the resolved list rather than leaving it
        // untouched when there is nothing to resolve.
        state.resolved.append(QStringList{"/stale.mp3"});
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        QVERIFY(state.resolved.isEmpty());
        // The pointer must be back to Default even when no walk took place.
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(platform.messages.isEmpty());
    }

    // Entries whose songs are gone stay, to be reported by the count; only an exact repeat of
    // one is left out.
    void theFilesListIsTakenAsItIsWritten() {
        MainWindowState state;
        // The entries cover a missing file, a relative path with a doubled slash, an exact repeat,
        // a tilde name and an empty string.
        state.files.append(QStringList{"/gone/missing.mp3", "relative//x.MP3", "/gone/missing.mp3",
                                       "/tmp/~tilde.mp3", ""});
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        // The files list is not normalized: "relative//x.MP3" keeps its doubled slash. The tilde
        // name and the empty entry are kept, although a folder walk leaves tilde names out.
        QCOMPARE(state.resolved.texts(),
                 (QStringList{"/gone/missing.mp3", "relative//x.MP3", "/tmp/~tilde.mp3", ""}));
        QCOMPARE(shown(state.repeatedListings),
                 QStringList{"/gone/missing.mp3 counted as /gone/missing.mp3"});
        QVERIFY(platform.messages.isEmpty());
    }

    // The expected order lists top's own file, then the files of the sub-folders a and B, then the
    // files in a/deep. Each level's files come before any deeper level. Here a comes before B,
    // although B sorts first by byte value. The upper-case ".Mp3" extension is still taken.
    void foldersGiveTheirSongsInWalkOrder() {
        TempTree tree;
        QVERIFY(tree.file("top/z.mp3"));
        QVERIFY(tree.file("top/a/a1.mp3"));
        QVERIFY(tree.file("top/a/deep/d.mp3"));
        QVERIFY(tree.file("top/B/b1.Mp3"));
        QVERIFY(tree.file("top/B/b2.mp3"));
        // An empty folder adds nothing and raises no message.
        QVERIFY(tree.folder("top/empty"));
        MainWindowState state;
        state.folders.append(tree.path("top/"));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        QCOMPARE(state.resolved.texts(), tree.paths({"top/z.mp3", "top/a/a1.mp3", "top/B/b1.Mp3",
                                                     "top/B/b2.mp3", "top/a/deep/d.mp3"}));
        QVERIFY(platform.messages.isEmpty());
    }

    // Across the whole tree, names starting with a tilde are left out. A hidden plain file is left
    // out, but a read-only hidden file and a hidden link are taken.
    void tildeNamesAndHiddenPlainFilesAreLeftOut() {
        TempTree tree;
        QVERIFY(tree.file("top/song.mp3"));
        QVERIFY(tree.file("top/~song.mp3"));
        QVERIFY(tree.file("top/.hidden.mp3"));                                    // 34
        // chmod 0444 makes the file read-only, and a read-only hidden file is expected to be kept.
        QVERIFY(tree.file("top/.kept.mp3") && tree.chmod("top/.kept.mp3", 0444)); // 35
        QVERIFY(tree.link("top/.link.mp3", tree.path("top/song.mp3")));           // 1058
        // The tilde rule also applies one level down.
        QVERIFY(tree.file("top/sub/~x.mp3"));
        MainWindowState state;
        state.folders.append(tree.path("top"));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        // The link is kept, and being listed first it stands for the song it points to.
        QCOMPARE(state.resolved.texts(), tree.paths({"top/.kept.mp3", "top/.link.mp3"}));
        // The single repeat is song.mp3 itself, because the link reached the same song earlier in
        // the walk.
        QCOMPARE(state.repeatedListings.size(), 1);
    }

    // A song or folder whose name is not valid UTF-8 cannot be kept as text: it is not taken, and
    // named by its bytes (folders as the walk meets them, then files folder by folder), unless
    // the rules would not have taken it anyway.
    void namesThatAreNotUtf8AreNamedAsLeftOut() {
        TempTree tree;
        QVERIFY(tree.file("top/ok.mp3"));
        // fileRaw and folderRaw create names from raw bytes that are not valid UTF-8.
        QVERIFY(tree.fileRaw("top/bad\xff.mp3"));
        QVERIFY(tree.fileRaw("top/~tilde\xfe.mp3"));
        QVERIFY(tree.fileRaw("top/.hidden\xfd.mp3"));
        QVERIFY(tree.fileRaw("top/notes\xff.txt"));
        QVERIFY(tree.folderRaw("top/dir\xff"));
        QVERIFY(tree.fileRaw("top/dir\xff/in.mp3"));
        // This file sits under a valid folder, so it is met only when the walk reaches sub, after
        // top's own files.
        QVERIFY(tree.fileRaw("top/sub/deep\xfe.mp3"));
        MainWindowState state;
        state.folders.append(tree.path("top"));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        // Only ok.mp3 is taken. The non-UTF-8 tilde, hidden and .txt names are not reported,
        // because the rules would not have taken them anyway.
        QCOMPARE(state.resolved.texts(), tree.paths({"top/ok.mp3"}));
        // encodeName gives the bytes the file system holds, so the expected paths can be built
        // with the same invalid bytes.
        const QByteArray top = QFile::encodeName(tree.path("top"));
        // The folder comes first because the walk meets it before listing files. Nothing inside it
        // is reported, since it is never entered.
        const QList<UnusablePath> leftOut{
            {top + "/dir\xff", UnusablePath::Reason::NameNotUtf8},
            {top + "/bad\xff.mp3", UnusablePath::Reason::NameNotUtf8},
            {top + "/sub/deep\xfe.mp3", UnusablePath::Reason::NameNotUtf8}};
        QCOMPARE(state.leftOutPaths, leftOut);
        QVERIFY(platform.messages.isEmpty());
    }

    // Every way two listings can reach one song: the song is taken once, where it is first
    // listed, and every further listing is counted.
    void eachSongIsTakenOnceAtItsFirstListing_data() {
        // Entries are paths relative to the tree root, except entries containing %1, which get the
        // root itself. The last column is the expected number of repeated listings.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<int>("repeated");
        const QStringList top{"top/A.MP3", "top/b.mp3", "top/sub/c.mp3"};
        // The second spelling reaches all three songs again, so all three are counted.
        QTest::newRow("a folder listed twice, spelt two ways")
            << QStringList{} << QStringList{"top/", "/%1//top"} << top << 3;
        // sub is listed first, so c.mp3 comes first. Walking top then repeats only c.mp3.
        QTest::newRow("a folder and its sub-folder")
            << QStringList{} << QStringList{"top/sub/", "top"}
            << QStringList{"top/sub/c.mp3", "top/A.MP3", "top/b.mp3"} << 1;
        QTest::newRow("a song in both lists")
            << QStringList{"top/b.mp3"} << QStringList{"top/"}
            << QStringList{"top/b.mp3", "top/A.MP3", "top/sub/c.mp3"} << 1;
        // The ".." spelling reaches the same file. The first spelling is the one kept in the
        // resolved list.
        QTest::newRow("a song in the files list twice, spelt two ways")
            << QStringList{"loose/one.mp3", "top/../loose/one.mp3"} << QStringList{}
            << QStringList{"loose/one.mp3"} << 1;
        // A hard link has its own path text but is the same file, so it is still counted as a
        // repeat of top/b.mp3.
        QTest::newRow("a hard link in another listed folder")
            << QStringList{} << QStringList{"top/", "hard/"} << top << 1;
        // The hard link is listed first, so it stands for the song, and top/b.mp3 is left out of
        // the resolved list.
        QTest::newRow("a hard link in the files list")
            << QStringList{"hard/same.mp3"} << QStringList{"top/"}
            << QStringList{"hard/same.mp3", "top/A.MP3", "top/sub/c.mp3"} << 1;
        // A symbolic link to a listed folder repeats each of its three songs.
        QTest::newRow("a link to a listed folder")
            << QStringList{} << QStringList{"top/", "linked/"} << top << 3;
        QTest::newRow("a link to a song beside it")
            << QStringList{} << QStringList{"loose/", "alias/"} << QStringList{"loose/one.mp3"}
            << 1;
        // Worked count: the top/ folder repeats b (1) and sub's c (2). loose/ repeats one.mp3 (3).
        // top/sub/ repeats c (4). The second top/ repeats three songs (7). linked/ repeats three
        // more (10). hard/same.mp3 repeats b (11)… but the expected total is 10.
        QTest::newRow("everything at once")
            << QStringList{"loose/one.mp3", "top/b.mp3"}
            << QStringList{"top/", "loose/", "top/sub/", "top/", "linked/", "hard/"}
            << QStringList{"loose/one.mp3", "top/b.mp3", "top/A.MP3", "top/sub/c.mp3"} << 10;
    }
    void eachSongIsTakenOnceAtItsFirstListing() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, resolved);
        QFETCH(int, repeated);
        TempTree tree;
        makeCollection(tree);
        // These links exist in every row, but a link only matters when its folder is listed.
        QVERIFY(tree.hardLink("hard/same.mp3", "top/b.mp3"));
        QVERIFY(tree.link("linked", tree.path("top")));
        QVERIFY(tree.link("alias/one.mp3", tree.path("loose/one.mp3")));
        // Entries are taken by value, so each call returns a fresh rewritten list and the fetched
        // lists stay as written. This lets the same rewriting be repeated for the later
        // comparison.
        const auto written = [&](QStringList entries) {
            for (QString& entry : entries)
                entry = entry.contains(u'%') ? entry.arg(tree.root()) : tree.path(entry);
            return entries;
        };
        MainWindowState state;
        state.files.append(written(files));
        state.folders.append(written(folders));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        QCOMPARE(state.resolved.texts(), tree.paths(resolved));
        QCOMPARE(state.repeatedListings.size(), repeated);
        // The lists stay as the user made them.
        QCOMPARE(state.files.texts(), written(files));
        QCOMPARE(state.folders.texts(), written(folders));
        QVERIFY(platform.messages.isEmpty());
    }

    // Each repeated listing names the path it reached the song by and the first listing's path,
    // the one counted, in listing order.
    void repeatedListingsNameTheListingCounted() {
        // top/b.mp3 is in the files list. The top/ folder therefore repeats it, and walking linked
        // reaches every song a second time.
        TempTree tree;
        makeCollection(tree);
        QVERIFY(tree.link("linked", tree.path("top")));
        MainWindowState state;
        state.files.append(tree.paths({"top/b.mp3"}));
        state.folders.append(tree.paths({"top/", "linked"}));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        QCOMPARE(state.resolved.texts(), tree.paths({"top/b.mp3", "top/A.MP3", "top/sub/c.mp3"}));
        const auto countedAs = [&](const char* path, const char* counted) {
            return tree.path(path) + QStringLiteral(" counted as ") + tree.path(counted);
        };
        // The order follows the listings. The first line is top/'s b, counted as the files entry,
        // whose path is the same. It is followed by linked's three songs in walk order.
        QCOMPARE(shown(state.repeatedListings),
                 (QStringList{countedAs("top/b.mp3", "top/b.mp3"),
                              countedAs("linked/A.MP3", "top/A.MP3"),
                              countedAs("linked/b.mp3", "top/b.mp3"),
                              countedAs("linked/sub/c.mp3", "top/sub/c.mp3")}));
    }

    // What earlier versions left in the folders list for dropped files counts where it stands.
    void aFoldersEntryThatIsAnMp3FileIsASong() {
        TempTree tree;
        makeCollection(tree);
        ScriptedPlatform platform;
        // resolveLists is called directly. The files list is empty, and the folders list holds a
        // song, a non-song, a folder, a missing song and a song one level down.
        const ResolvedSongs resolved = resolveLists(
            {}, tree.paths({"top/b.mp3", "top/cover.jpg", "loose/", "gone.mp3", "top/sub/c.mp3"}),
            platform, realFolderSystem());
        // Each MP3 file entry is taken where it stands in the list. The image and the missing
        // gone.mp3 add nothing, unlike a missing entry in the files list, which is kept.
        QCOMPARE(resolved.songs, tree.paths({"top/b.mp3", "loose/one.mp3", "top/sub/c.mp3"}));
        QCOMPARE(resolved.repeatedListings.size(), 0);
        QVERIFY(platform.messages.isEmpty());
    }

    void foldersThatAreNotThereAreSkippedSilently() {
        TempTree tree;
        makeCollection(tree);
        MainWindowState state;
        // The list holds an empty entry, a missing folder and a non-song file. None of them adds
        // songs or raises a message.
        state.folders.append(QStringList{"", tree.path("deleted/"), tree.path("top/cover.jpg"),
                                         tree.path("loose/")});
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        QCOMPARE(state.resolved.texts(), tree.paths({"loose/one.mp3"}));
        QVERIFY(platform.messages.isEmpty());
    }

    void howAFolderIsWrittenDoesNotChangeThePaths_data() {
        QTest::addColumn<QString>("written");
        // %1 is replaced with the tree root. In the leading-run row, two slashes come before the
        // root's own leading slash.
        QTest::newRow("with a trailing slash") << "%1/top/";
        QTest::newRow("without") << "%1/top";
        QTest::newRow("doubled separator inside") << "%1//top/";
        QTest::newRow("leading run") << "//%1/top";
    }
    void howAFolderIsWrittenDoesNotChangeThePaths() {
        QFETCH(QString, written);
        TempTree tree;
        makeCollection(tree);
        MainWindowState state;
        state.folders.append(written.arg(tree.root()));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        // Every spelling must give paths with no doubled slashes, so the folder is normalized
        // before its songs' paths are built.
        QCOMPARE(state.resolved.texts(), tree.paths({"top/A.MP3", "top/b.mp3", "top/sub/c.mp3"}));
    }

    void anUnreadableSubFolderContributesNothing() {
        TempTree tree;
        makeCollection(tree);
        ScriptedFolderSystem folders;
        // Listing the sub-folders of top/sub/ fails with EACCES, so that folder and its songs add
        // nothing. This failure is not reported.
        folders.subFolderErrors.insert(tree.path("top/sub/"), EACCES);
        MainWindowState state;
        state.folders.append(tree.path("top"));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform, folders);
        QCOMPARE(state.resolved.texts(), tree.paths({"top/A.MP3", "top/b.mp3"}));
        QVERIFY(platform.messages.isEmpty());
    }

    void aFolderThatCannotBeListedIsReportedAndTheRestGoesOn() {
        TempTree tree;
        makeCollection(tree);
        ScriptedFolderSystem folders;
        // Listing top's files fails with EIO. top's own songs are lost, but its sub-folder is
        // still walked, and loose/ follows.
        folders.fileListingErrors.insert(tree.path("top"), EIO);
        MainWindowState state;
        state.folders.append(QStringList{tree.path("top"), tree.path("loose/")});
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform, folders);
        QCOMPARE(state.resolved.texts(), tree.paths({"top/sub/c.mp3", "loose/one.mp3"}));
        const auto boxes = platform.errorBoxes();
        // This failure gives exactly one error box. The box names the rebuild as the place of the
        // error.
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(QLatin1String(ErrorLocation::ResolvedListRebuild) +
                                            QStringLiteral("at line 134\n")));
        // The pointer is restored even though an error box was shown mid-walk.
        QCOMPARE(state.pointer(), WindowPointer::Default);
    }

    void aFileWhoseAttributesCannotBeReadIsReportedAndStillAdded() {
        TempTree tree;
        makeCollection(tree);
        ScriptedFolderSystem folders;
        // Reading b.mp3's attributes fails with ENOENT.
        folders.attributeErrors.insert(tree.path("top/b.mp3"), ENOENT);
        MainWindowState state;
        state.folders.append(tree.path("top"));
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform, folders);
        // The failure does not drop the song: b.mp3 still takes its place in walk order.
        QCOMPARE(state.resolved.texts(), tree.paths({"top/A.MP3", "top/b.mp3", "top/sub/c.mp3"}));
        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        // The box text begins with the system's message for the error number.
        QVERIFY(boxes.first().text.startsWith(QString::fromLocal8Bit(strerror(ENOENT))));
        QVERIFY(boxes.first().text.contains(QStringLiteral("at line 142\n")));
    }

    void theWindowIsBusyWhileTheListIsRebuilt() {
        TempTree tree;
        makeCollection(tree);
        MainWindowState state;
        state.folders.append(tree.path("top/"));
        QList<WindowPointer> duringWalk;
        ScriptedFolderSystem folders;
        // The hook runs before each sub-folder listing, so it samples the pointer while the walk
        // is under way.
        folders.beforeSubFolderListing = [&](const QString&) {
            duringWalk.append(state.pointer());
        };
        QSignalSpy pointerChanges(&state, &MainWindowState::pointerChanged);
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform, folders);
        QVERIFY(!duringWalk.isEmpty());
        QVERIFY(std::all_of(duringWalk.cbegin(), duringWalk.cend(),
                            [](WindowPointer p) { return p == WindowPointer::Hourglass; }));
        // Exactly two pointer changes: one to Hourglass on entry and one back to Default at the
        // end. A busy state set twice, or left on, would change the count.
        QCOMPARE(pointerChanges.size(), 2);
        QCOMPARE(state.pointer(), WindowPointer::Default);
    }

    // Other handlers run while the walk lets events through; one may empty the lists or
    // start another rebuild. The outer rebuild must finish without harm.
    // Folders "Clear List" while the walk runs: its own rebuild leaves the files list alone
    // in the resolved list, and the interrupted walk adds nothing on top when it resumes.
    void listsChangedDuringTheWalkDoNoHarm() {
        TempTree tree;
        makeCollection(tree);
        MainWindowState state;
        state.files.append(tree.path("loose/one.mp3"));
        state.folders.append(QStringList{tree.path("top/"), tree.path("loose/")});
        ScriptedPlatform platform;
        ScriptedFolderSystem folders;
        bool nested = false;
        // The flag makes the hook clear the folders list only the first time it runs. Later calls
        // from the resumed walk do nothing.
        folders.beforeSubFolderListing = [&](const QString&) {
            if (nested)
                return;
            nested = true;
            clearFoldersList(state, platform);
        };
        rebuildResolvedList(state, platform, folders);
        QVERIFY(nested);
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(state.folders.isEmpty());
        // Only the files-list song remains. The resumed walk of the cleared folders adds nothing,
        // not even loose/one.mp3 from the loose/ folder.
        QCOMPARE(state.resolved.texts(), QStringList{tree.path("loose/one.mp3")});
    }

    void aLargeFolderIsAddedInFewBatches() {
        TempTree tree;
        for (int i = 0; i < 2000; ++i)
            QVERIFY(tree.file(QStringLiteral("big/%1.mp3").arg(i, 4, 10, QLatin1Char('0'))));
        MainWindowState state;
        state.folders.append(tree.path("big/"));
        QSignalSpy inserts(&state.resolved, &PathListModel::rowsInserted);
        ScriptedPlatform platform;
        rebuildResolvedList(state, platform);
        QCOMPARE(state.resolved.count(), 2000);
        QCOMPARE(state.resolved.at(0), tree.path("big/0000.mp3"));
        // Fewer than 100 rowsInserted signals for 2000 songs means rows are inserted in batches
        // rather than one at a time. On failure, the actual count is printed.
        QVERIFY2(inserts.size() < 100, qPrintable(QString::number(inserts.size())));
    }
};

// The tests create no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(ListResolutionTest)
#include "test_list_resolution.moc"
