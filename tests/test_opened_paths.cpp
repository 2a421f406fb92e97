// The command line: what it asks for, how its paths are made absolute and sorted into the two
// lists, and how they join the restored lists at start-up.
#include "app/CommandLine.h"
#include "app/OpenedPaths.h"
#include "app/ProgramFolder.h"
#include "base/MainWindowState.h"
#include "base/StoppableWork.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "support/TemporaryConfigHome.h"
#include "ui/MainWindow.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sundrask;

// Each case checks one step on its own, except the last, which runs the window's start-up and its
// first rebuild against a settings file written beforehand.
class OpenedPathsTest : public QObject {
    Q_OBJECT
private slots:
    // Any option other than "--" turns the request into an answer with no paths, even when paths
    // come before it. After "--", every argument is a path, dash or not, and empty arguments are
    // never paths.
    void commandLineAsksForAWindowOrAnAnswer_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opensWindow");
        QTest::addColumn<QStringList>("paths");
        QTest::addRow("nothing") << QStringList{} << true << QStringList{};
        QTest::addRow("paths") << QStringList{"a.mp3", "Music/", "x y"} << true
                               << QStringList{"a.mp3", "Music/", "x y"};
        QTest::addRow("empty arguments dropped")
            << QStringList{"", "a.mp3", ""} << true << QStringList{"a.mp3"};
        QTest::addRow("a name after --")
            << QStringList{"--", "-v.mp3", "--help"} << true << QStringList{"-v.mp3", "--help"};
        QTest::addRow("-h") << QStringList{"-h"} << false << QStringList{};
        QTest::addRow("--help with paths")
            << QStringList{"a.mp3", "--help"} << false << QStringList{};
        QTest::addRow("--version") << QStringList{"--version"} << false << QStringList{};
        QTest::addRow("-v") << QStringList{"-v"} << false << QStringList{};
        QTest::addRow("unknown option")
            << QStringList{"--bogus", "a.mp3"} << false << QStringList{};
        // An option Qt itself knows is still an unknown option here, so it too opens no window.
        QTest::addRow("Qt's own option")
            << QStringList{"-platform", "xcb"} << false << QStringList{};
    }
    void commandLineAsksForAWindowOrAnAnswer() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, opensWindow);
        QFETCH(QStringList, paths);
        // The program name goes first, as in a real argument list, and the expected paths never
        // include it.
        const CommandLineRequest request =
            readCommandLine(QStringList{QStringLiteral("sundrask")} + arguments);
        QCOMPARE(request.opensWindow, opensWindow);
        QCOMPARE(request.paths, paths);
    }

    void pathsAreMadeAbsoluteAgainstTheStartsFolder() {
        // Each entry tests one rule. "." and ".." are folded away, and doubled and trailing
        // slashes go. A newline or backslash stays an ordinary character. "~" is not the home
        // folder but a plain name under the start folder.
        const QStringList given{"a.mp3", "./Music/",         "../b.mp3",        "/abs/c.mp3",
                                "x//y/", "/line\nbreak.mp3", "back\\slash.mp3", "~/d.mp3"};
        const QStringList expected{"/home/u/a.mp3",
                                   "/home/u/Music",
                                   "/home/b.mp3",
                                   "/abs/c.mp3",
                                   "/home/u/x/y",
                                   "/line\nbreak.mp3",
                                   "/home/u/back\\slash.mp3",
                                   "/home/u/~/d.mp3"};
        // The second argument is the folder the program started from, so "../b.mp3" from "/home/u"
        // gives "/home/b.mp3".
        QCOMPARE(absolutePaths(given, QStringLiteral("/home/u")), expected);
    }

    void pathsAreSortedAsADropTellsFoldersFromFiles() {
        TempTree tree;
        QVERIFY(tree.file("song.mp3"));
        QVERIFY(tree.file("LOUD.MP3"));
        QVERIFY(tree.file("~tmp.mp3"));
        QVERIFY(tree.file("cover.jpg"));
        QVERIFY(tree.file("no extension"));
        QVERIFY(tree.pipe("pipe.mp3"));
        QVERIFY(tree.folder("Album"));
        QVERIFY(tree.folder("Odd.mp3"));
        QVERIFY(tree.folder(".hidden"));
        QVERIFY(tree.link("linked", tree.path("Album")));
        QVERIFY(tree.link("dangling.mp3", tree.path("gone.mp3")));

        // song.mp3 is given twice and Album again as root + "//Album//": duplicates are kept, not
        // merged, and doubled slashes are folded.
        const QStringList given =
            tree.paths({"song.mp3", "cover.jpg", "Album", "LOUD.MP3", "Odd.mp3", "gone.mp3",
                        ".hidden", "pipe.mp3", "linked", "~tmp.mp3", "no extension", "dangling.mp3",
                        "song.mp3"}) +
            QStringList{tree.root() + "//Album//", "/proc"};
        const OpenedPaths opened = sortOpenedPaths(given);
        // Files keep their given order. Only regular files ending in .mp3, in any case, count, so
        // the pipe, the dangling link and the picture do not.
        QCOMPARE(opened.files, tree.paths({"song.mp3", "LOUD.MP3", "~tmp.mp3", "song.mp3"}));
        // Folders are written with a trailing slash whatever their name. Odd.mp3 is a folder, the
        // link is listed under its own path, and the doubled-slash Album comes back as plain
        // Album/.
        QCOMPARE(opened.folders,
                 tree.paths({"Album/", "Odd.mp3/", "linked/"}) + QStringList{tree.path("Album/")});
        // The hidden folder, the missing file and /proc land here with the rest, in the order
        // given.
        QCOMPARE(opened.leftOut, tree.paths({"cover.jpg", "gone.mp3", ".hidden", "pipe.mp3",
                                             "no extension", "dangling.mp3"}) +
                                     QStringList{"/proc"});
    }

    // Restored Files and ListView3 values come first in each list, and the opened paths follow
    // them.
    void theyComeAfterTheRestoredListsInTheFirstRebuild() {
        TemporaryConfigHome& config = m_config;
        QTemporaryDir programFolder;
        setProgramFolderForTesting(programFolder.path());
        TempTree tree;
        QVERIFY(tree.file("kept.mp3"));
        QVERIFY(tree.file("new.mp3"));
        QVERIFY(tree.file("Album/one.mp3"));
        QVERIFY(tree.file("Album/two.mp3"));
        QVERIFY(tree.file("Album/cover.jpg"));
        QVERIFY(tree.folder("Old"));
        // The settings file restores kept.mp3 to the files list and Old/ to the folders list
        // before the window starts.
        QVERIFY(config.writeSettingsFile(
            "[Sundrask]\nSnapshot=x\nFiles=" + tree.path("kept.mp3").toUtf8() +
            "||MySeparator12||\nListView3=" + tree.path("Old/").toUtf8() + ";\n"));

        MainWindowState state;
        ScriptedPlatform platform;
        MainWindow window(state, platform);
        window.setHomePageDraw([] { return 1; });
        // Album/cover.jpg is neither an MP3 file nor a folder, so it joins neither list, and no
        // message tells of it.
        window.setOpenedPaths(tree.paths({"new.mp3", "Album", "Album/cover.jpg"}));
        window.startUp();
        QTRY_VERIFY(!rebuildUnderWay()); // the first rebuild runs once the window is shown

        QCOMPARE(state.files.texts(), tree.paths({"kept.mp3", "new.mp3"}));
        QCOMPARE(state.folders.texts(), tree.paths({"Old/", "Album/"}));
        // The files list comes first, then the songs found under each folder; Old holds none and
        // the cover is skipped.
        QCOMPARE(state.resolved.texts(),
                 tree.paths({"kept.mp3", "new.mp3", "Album/one.mp3", "Album/two.mp3"}));
        QVERIFY(platform.messages.isEmpty());
    }

private:
    // Kept for the life of the test object, so every test reads and writes settings under the same
    // temporary home.
    TemporaryConfigHome m_config;
};

QTEST_MAIN(OpenedPathsTest)
#include "test_opened_paths.moc"
