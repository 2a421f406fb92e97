// The recursive sub-folder walk on real temporary trees, with failures put in through a
// scripted folder system where the real one cannot produce them (the tests may run as root).
#include "base/ErrorLocations.h"
#include "collection/walk/FolderWalk.h"
#include "support/ScriptedFolderSystem.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

using namespace sundrask;

namespace {
// The work list after walking `start` (each entry "<root>/<relative>/"), given relative to
// the tree's root for readable comparisons.
QStringList relativeTo(const TempTree& tree, const QStringList& entries) {
    QStringList relative;
    // Each entry that begins with "<root>/" loses that prefix, so "/tmp/t/top/a/" becomes "top/a/"
    // when the root is "/tmp/t"; any other entry is kept whole, which leaves an unexpected path
    // readable in a failed comparison.
    for (const QString& entry : entries)
        relative.append(entry.startsWith(tree.root() + u'/') ? entry.mid(tree.root().size() + 1)
                                                             : entry);
    return relative;
}

// Turns the relative start entries into full paths, lets walkSubFolders grow that list in place,
// and hands back the result relative to the tree; the real folder system is the default, and tests
// pass a scripted one to put in attributes or failures.
QStringList walk(const TempTree& tree, QStringList start, bool recurse, Platform& platform,
                 FolderSystem& folderSystem = realFolderSystem()) {
    QStringList workList;
    for (const QString& relative : start)
        workList.append(tree.path(relative));
    walkSubFolders(workList, recurse, platform, folderSystem);
    return relativeTo(tree, workList);
}
} // namespace

class FolderWalkTest : public QObject {
    Q_OBJECT
private slots:
    // The expected list shows the walk going breadth first: every child of "top/" comes before any
    // grandchild, names are ordered without regard to case ("a" before "B"), files such as
    // song.mp3 are never added, and each added entry ends with "/".
    void levelByLevelInNameOrder() {
        TempTree tree;
        QVERIFY(tree.folder("top/B/d"));
        QVERIFY(tree.folder("top/a/c/e"));
        QVERIFY(tree.file("top/a/song.mp3"));
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, true, platform),
                 (QStringList{"top/", "top/a/", "top/B/", "top/a/c/", "top/B/d/", "top/a/c/e/"}));
        QVERIFY(platform.messages.isEmpty());
    }

    // The start entries share one level: both "x/" and "y/" have their children added before
    // "x/x1/x2/", the only entry two levels down.
    void severalEntriesAreWalkedTogetherLevelByLevel() {
        TempTree tree;
        QVERIFY(tree.folder("x/x1/x2"));
        QVERIFY(tree.folder("y/y1"));
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"x/", "y/"}, true, platform),
                 (QStringList{"x/", "y/", "x/x1/", "y/y1/", "x/x1/x2/"}));
    }

    // With recursion off, only the direct children of the start entry are added, so "top/a/c/"
    // never appears.
    void withoutRecursionOnlyTheChildrenAreAdded() {
        TempTree tree;
        QVERIFY(tree.folder("top/a/c"));
        QVERIFY(tree.folder("top/b"));
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, false, platform), (QStringList{"top/", "top/a/", "top/b/"}));
    }

    void aFolderWithoutSubFoldersLeavesTheListAsItWas() {
        TempTree tree;
        QVERIFY(tree.file("top/only.mp3"));
        ScriptedPlatform platform;
        // A folder holding nothing but a file adds no entry.
        QCOMPARE(walk(tree, {"top/"}, true, platform), QStringList{"top/"});
        // A doubled separator from a folder stored with its "/" is accepted as it is.
        QCOMPARE(walk(tree, {"top//"}, true, platform), QStringList{"top//"});
    }

    // Going by the row titles, a folder marked both hidden and system is dropped together with
    // everything beneath it, even as a link; marking it read-only as well, or hidden alone, lets
    // it be walked like any other folder.
    void hiddenSystemFoldersAreSkippedWithEverythingBelow_data() {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<QStringList>("expected");
        const QStringList skipped{"top/", "top/a/", "top/a/deep/"};
        const QStringList walked{"top/", "top/a/", "top/sys/", "top/a/deep/", "top/sys/below/"};
        QTest::newRow("hidden + system") << 22 << skipped;
        QTest::newRow("hidden + system link") << 1046 << skipped;
        QTest::newRow("read-only as well") << 23 << walked;
        QTest::newRow("hidden only") << 18 << walked;
    }
    void hiddenSystemFoldersAreSkippedWithEverythingBelow() {
        QFETCH(int, attributes);
        QFETCH(QStringList, expected);
        TempTree tree;
        QVERIFY(tree.folder("top/a/deep"));
        QVERIFY(tree.folder("top/sys/below"));
        ScriptedFolderSystem folders;
        // The override is keyed by the path with its trailing "/", the form the walk gives its
        // entries.
        folders.attributeOverrides.insert(tree.path("top/sys/"), attributes);
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, true, platform, folders), expected);
    }

    // A start entry that is itself hidden and system stays in the list; the empty listing record
    // shows that its sub-folders were never even asked for.
    void aListedHiddenSystemFolderStaysButIsNotEntered() {
        TempTree tree;
        QVERIFY(tree.folder("top/a"));
        ScriptedFolderSystem folders;
        folders.attributeOverrides.insert(tree.path("top/"), 22);
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, true, platform, folders), QStringList{"top/"});
        QVERIFY(folders.subFolderListings.isEmpty());
    }

    void linksToKernelFoldersAreNotEntered() {
        TempTree tree;
        QVERIFY(tree.folder("top/music"));
        // Links into the kernel's /proc tree are left out entirely, while the ordinary folder
        // beside them is still added.
        QVERIFY(tree.link("top/proc", "/proc"));
        QVERIFY(tree.link("top/self", "/proc/self"));
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, true, platform), (QStringList{"top/", "top/music/"}));
    }

    // Uses absolute paths and no temporary tree: "/" is listed even when scripted as hidden and
    // system, and with recursion off only its direct children join the list.
    void theRootIsWalkedWhateverItsAttributes() {
        ScriptedFolderSystem folders;
        folders.attributeOverrides.insert("/", 22);
        ScriptedPlatform platform;
        QStringList workList{"/"};
        walkSubFolders(workList, false, platform, folders);
        QCOMPARE(workList.first(), QStringLiteral("/"));
        QVERIFY(workList.contains("/etc/"));
        QVERIFY(!workList.contains("/proc/")); // the kernel's own folders stay out
        QVERIFY(platform.messages.isEmpty());
    }

    // Names with a control character, a C1 character, invalid UTF-8 or a "?" are all skipped, and
    // the folder below a skipped one is never reached; printable non-ASCII names are kept.
    void unsafeNamesAreSkipped() {
        TempTree tree;
        QVERIFY(tree.folderRaw("top/ctl\x01name"));
        QVERIFY(tree.folderRaw("top/c1\xc2\x96name"));  // U+0096
        QVERIFY(tree.folderRaw("top/bad\xffname"));     // not valid UTF-8
        QVERIFY(tree.folderRaw("top/bad\xffname/sub")); // never reached
        QVERIFY(tree.folder("top/what?"));
        QVERIFY(tree.folder("top/Caf\u00e9 \u266b"));
        QVERIFY(tree.folder("top/plain"));
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, true, platform),
                 (QStringList{"top/", "top/Caf\u00e9 \u266b/", "top/plain/"}));
    }

    // Access, permission, not-found and not-a-folder failures drop "top/a/" from the list without
    // any message; an I/O error keeps it listed, but "top/a/aa/" is missing in every row.
    void foldersThatCannotBeReadAreRemovedSilently_data() {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("permission denied") << EACCES << QStringList{"top/", "top/b/", "top/b/bb/"};
        QTest::newRow("operation not permitted")
            << EPERM << QStringList{"top/", "top/b/", "top/b/bb/"};
        QTest::newRow("path not found") << ENOENT << QStringList{"top/", "top/b/", "top/b/bb/"};
        QTest::newRow("not a folder") << ENOTDIR << QStringList{"top/", "top/b/", "top/b/bb/"};
        // Any other failure leaves the folder listed; what it held is still not reached.
        QTest::newRow("input/output error")
            << EIO << QStringList{"top/", "top/a/", "top/b/", "top/b/bb/"};
    }
    void foldersThatCannotBeReadAreRemovedSilently() {
        QFETCH(int, errorNumber);
        QFETCH(QStringList, expected);
        TempTree tree;
        QVERIFY(tree.folder("top/a/aa"));
        QVERIFY(tree.folder("top/b/bb"));
        ScriptedFolderSystem folders;
        // The failure is put on listing the sub-folders of "top/a/", not on reading its
        // attributes.
        folders.subFolderErrors.insert(tree.path("top/a/"), errorNumber);
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, true, platform, folders), expected);
        QVERIFY(platform.messages.isEmpty());
    }

    // Each copy of a failing entry is removed and each surviving copy is walked on its own: [bad,
    // good, gone, bad, good] shrinks to [good, good], and each copy then adds "good/sub/".
    void everyFailingEntryIsRemovedFirstEqualFirst() {
        TempTree tree;
        QVERIFY(tree.folder("bad/sub"));
        QVERIFY(tree.folder("good/sub"));
        QVERIFY(tree.folder("gone"));
        ScriptedFolderSystem folders;
        folders.subFolderErrors.insert(tree.path("bad/"), EACCES);
        folders.subFolderErrors.insert(tree.path("gone/"), ENOENT);
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"bad/", "good/", "gone/", "bad/", "good/"}, true, platform, folders),
                 (QStringList{"good/", "good/", "good/sub/", "good/sub/"}));
        QVERIFY(platform.messages.isEmpty());
    }

    // A missing path and a file written with a trailing "/" stay in the list as they were, are not
    // walked and bring no message.
    void entriesThatAreNoFoldersStayUnwalked() {
        TempTree tree;
        QVERIFY(tree.file("file.mp3"));
        QVERIFY(tree.folder("top/a"));
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"missing/", "file.mp3/", "top/"}, true, platform),
                 (QStringList{"missing/", "file.mp3/", "top/", "top/a/"}));
        QVERIFY(platform.messages.isEmpty());
    }

    // Reading the attributes of the first entry fails with an I/O error: the entry stays listed,
    // the walk goes on with "second/", and exactly one error box is shown whose text starts with
    // the system's error text and a newline and names the folder walk's location.
    void failureBeforeAnyFolderWasListedShowsTheErrorBox() {
        TempTree tree;
        QVERIFY(tree.folder("first/x"));
        QVERIFY(tree.folder("second/y"));
        ScriptedFolderSystem folders;
        folders.attributeErrors.insert(tree.path("first/"), EIO);
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"first/", "second/"}, true, platform, folders),
                 (QStringList{"first/", "second/", "second/y/"}));
        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.startsWith(QString::fromLocal8Bit(strerror(EIO)) + u'\n'));
        QVERIFY(boxes.first().text.contains(QLatin1String(ErrorLocation::FolderWalk) +
                                            QStringLiteral("at line 112\n")));
    }

    // Links back to the folder itself, its parent or "/" are left out; a link leaving the tree is
    // walked like a folder, down to "top/out/inner/"; the links between x and y are each added
    // once but not entered further; a broken link is left out.
    void linkLoopsAreNotFollowed() {
        TempTree tree;
        QVERIFY(tree.folder("top/a"));
        QVERIFY(tree.link("top/a/up", ".."));
        QVERIFY(tree.link("top/a/self", "."));
        QVERIFY(tree.link("top/a/root", "/"));
        QVERIFY(tree.folder("top/x"));
        QVERIFY(tree.folder("top/y"));
        QVERIFY(tree.link("top/x/toY", "../y"));
        QVERIFY(tree.link("top/y/toX", "../x"));
        QVERIFY(tree.folder("outside/inner"));
        QVERIFY(tree.link("top/out", "../outside"));
        QVERIFY(tree.link("top/broken", "../nowhere"));
        ScriptedPlatform platform;
        QCOMPARE(walk(tree, {"top/"}, true, platform),
                 (QStringList{"top/", "top/a/", "top/out/", "top/x/", "top/y/", "top/out/inner/",
                              "top/x/toY/", "top/y/toX/"}));
        QVERIFY(platform.messages.isEmpty());
    }

    void pendingEventsRunDuringTheWalk() {
        TempTree tree;
        QVERIFY(tree.folder("top/a/b"));
        int ticks = 0;
        // A zero-delay timer can only fire if something processes events, and nothing else in this
        // test does, so one tick shows the walk handles pending events.
        QTimer::singleShot(0, [&] { ++ticks; });
        ScriptedPlatform platform;
        walk(tree, {"top/"}, true, platform);
        QCOMPARE(ticks, 1);
    }

    // As root every folder can be read, so this runs the walk again as an unprivileged user
    // (see unreadableFolderAsUnprivilegedUser) where setpriv is available.
    void aReallyUnreadableFolderIsRemoved() {
        TempTree tree;
        QVERIFY(tree.folder("top/locked/inside"));
        QVERIFY(tree.folder("top/open/inside"));
        // A mode of 0 refuses listing to anyone but root; the tree's own root is opened to 0755 so
        // that a process under another user can reach it.
        QVERIFY(tree.chmod("top/locked", 0));
        QVERIFY(tree.chmod("", 0755));
        const QStringList expected{"top/", "top/open/", "top/open/inside/"};
        // Without root the real folder system already refuses "top/locked", so the walk runs right
        // here.
        if (::geteuid() != 0) {
            ScriptedPlatform platform;
            QCOMPARE(walk(tree, {"top/"}, true, platform), expected);
            QVERIFY(platform.messages.isEmpty());
        } else {
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            if (setpriv.isEmpty())
                QSKIP("running as root without setpriv: no way to be refused a folder");
            // These setpriv options start a command under another real and effective user and
            // group, with no supplementary groups.
            const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups"};
            // True only when the command ends within 60 seconds, exits normally and returns 0; its
            // output is thrown away.
            const auto runsAsNobody = [&](const QStringList& command) {
                QProcess probe;
                probe.setStandardOutputFile(QProcess::nullDevice());
                probe.setStandardErrorFile(QProcess::nullDevice());
                probe.start(setpriv, asNobody + command);
                return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit &&
                       probe.exitCode() == 0;
            };
            // Before relying on the child, checks under that user that the test program runs at
            // all (it only lists its test functions) and that "top" can be read and entered; the
            // shell receives that path as $0.
            if (!runsAsNobody({QCoreApplication::applicationFilePath(), "-functions"}) ||
                !runsAsNobody(
                    {"/bin/sh", "-c", "test -r \"$0\" && test -x \"$0\"", tree.path("top")}))
                QSKIP("the test program or the temporary folder is out of an unprivileged "
                      "user's reach");
            // The child runs only unreadableFolderAsUnprivilegedUser, taking the tree root and the
            // expected list, joined with "|", through its environment.
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("SUNDRASK_WALK_TREE", tree.root());
            environment.insert("SUNDRASK_WALK_EXPECTED", expected.join(u'|'));
            child.setProcessEnvironment(environment);
            child.start(setpriv, asNobody + QStringList{QCoreApplication::applicationFilePath(),
                                                        "unreadableFolderAsUnprivilegedUser"});
            QVERIFY(child.waitForFinished(60000));
            // A skipped test also ends with code 0, so the run counts only when the report holds
            // the PASS line for that function as well; the joined output is shown if either check
            // fails.
            const QByteArray report = child.readAllStandardOutput() + child.readAllStandardError();
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     report.constData());
            QVERIFY2(report.contains("PASS   : FolderWalkTest::unreadableFolderAsUnprivilegedUser"),
                     report.constData());
        }
    }

    void unreadableFolderAsUnprivilegedUser() {
        const QString root = qEnvironmentVariable("SUNDRASK_WALK_TREE");
        // An ordinary run has no tree in its environment, so this function only does something
        // when started by the root-side test.
        if (root.isEmpty())
            QSKIP("run by aReallyUnreadableFolderIsRemoved only");
        QVERIFY(::geteuid() != 0);
        QStringList workList{root + QStringLiteral("/top/")};
        ScriptedPlatform platform;
        // Walks with the real folder system, so "top/locked" is refused by the operating system
        // itself rather than by a script.
        walkSubFolders(workList, true, platform);
        QStringList relative;
        for (const QString& entry : workList)
            relative.append(entry.mid(root.size() + 1));
        QCOMPARE(relative.join(u'|'), qEnvironmentVariable("SUNDRASK_WALK_EXPECTED"));
        QVERIFY(platform.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FolderWalkTest)
#include "test_folder_walk.moc"
