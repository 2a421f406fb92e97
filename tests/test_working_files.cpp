// The count's working folders in the user's private folder, and the staged copy of SoX.
#include "base/ErrorTrap.h"
#include "base/UserPrivateFolder.h"
#include "counting/batch/ToolStaging.h"
#include "counting/batch/WorkingFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
constexpr uid_t Nobody = 65534;

// Reads the mode with lstat, so a link reports itself rather than its target; on failure it
// returns 0, which matches no mode a test expects, since the type bits are missing.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

// Lists hidden and system entries too, so no leftover can escape the check, and sorts them so
// comparisons don't depend on the order the folder gives.
QStringList entriesOf(const QString& folder) {
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    entries.sort();
    return entries;
}

// Whether a count holds the lock of the folder, as another count would find out.
bool isLocked(const QString& countFolder) {
    // Opens without O_CREAT, so a folder with no lock file reads as unlocked instead of getting
    // one made by the check.
    const int fd =
        ::open(QFile::encodeName(countFolder + QStringLiteral("/count.lock")).constData(),
               O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // flock locks belong to each open file description, so this fresh descriptor conflicts even
    // with a lock held by this same process; if the lock is taken here, closing the descriptor
    // lets it go again.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Sets the mode with chmod after writing, so the file gets exactly the given bits whatever the
// umask is.
void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QVERIFY(writeWholeFile(path, bytes));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
} // namespace

class WorkingFilesTest : public QObject {
    Q_OBJECT
private slots:
    // With XDG_RUNTIME_DIR and TMPDIR unset, the user's private folder is made inside the folder
    // that TEMP names, which the first test checks.
    void init() {
        QVERIFY(m_temp.isValid());
        qputenv("TEMP", QFile::encodeName(m_temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("TMPDIR");
    }

    void workingFolderIsCreatedPrivate() {
        // A zero umask means the 0700 checked below comes from the code under test, not from the
        // process mask cutting away wider bits.
        const mode_t oldMask = ::umask(0);
        const WorkingFiles files = WorkingFiles::open();
        ::umask(oldMask);
        const QString user = userPrivateFolder();
        QCOMPARE(QFileInfo(user).path(), m_temp.path());
        QCOMPARE(QFileInfo(files.folder()).path(), user);
        QVERIFY(QFileInfo(files.folder()).fileName().startsWith(QStringLiteral("count-")));
        QCOMPARE(files.toolPath(), files.folder() + QStringLiteral("/sox"));
        QCOMPARE(files.batchPath(), files.folder() + QStringLiteral("/soxbat.sh"));
        QCOMPARE(files.durationPath(), files.folder() + QStringLiteral("/rate.txt"));
        // Both the user's folder and the count's folder must be real directories with exactly
        // owner-only access; a link in either place would fail this, because modeOf uses lstat.
        for (const QString& folder : {user, files.folder()})
            QCOMPARE(modeOf(folder), mode_t(S_IFDIR | 0700));
        QVERIFY(isLocked(files.folder()));
    }

    // Every count has a folder of its own and removes only that; the user's folder stays.
    void eachCountRemovesOnlyItsOwnFiles() {
        WorkingFiles first = WorkingFiles::open();
        WorkingFiles second = WorkingFiles::open();
        QVERIFY(first.folder() != second.folder());
        writeFile(first.durationPath(), "1 2.5\n", 0600);
        writeFile(second.durationPath(), "1 4.5\n", 0600);
        writeFile(second.filePath(QStringLiteral("copy of a song.mp3")), "x", 0600);
        // The link points at the test's temporary root, so following it during removal would empty
        // that root.
        QVERIFY(QFile::link(m_temp.path(), second.filePath(QStringLiteral("link"))));

        second.remove();
        QVERIFY(!QFileInfo::exists(second.folder()));
        QCOMPARE(contentOf(first.durationPath()), QByteArray("1 2.5\n"));
        QVERIFY(QFileInfo::exists(m_temp.path())); // the link was removed, not followed
        first.remove();
        // An empty listing shows each remove took only its own folder and left no stray entries in
        // the user's folder.
        QCOMPARE(entriesOf(userPrivateFolder()), QStringList{});
    }

    // A count whose program ended without removing its folder (killed, crashed) left the
    // folder's lock free: the next count removes it with all it holds. A count still running
    // holds its lock and keeps its folder, and nothing else in the user's folder is touched.
    void foldersOfEndedCountsAreRemoved() {
        // Stays open for the whole test, so its lock is held all the way through the next count's
        // sweep.
        WorkingFiles running = WorkingFiles::open();
        writeFile(running.durationPath(), "1 2.5\n", 0600);
        QString ended;
        {
            const WorkingFiles killed = WorkingFiles::open();
            ended = killed.folder();
            writeFile(killed.toolPath(), "tool", 0700);
            writeFile(killed.filePath(QStringLiteral("liar-3.mp3")), "copy", 0600);
        } // its lock let go, as the kernel lets go of a killed program's
        const QString user = userPrivateFolder();
        const QString outside = m_temp.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkdir(outside));
        writeFile(outside + QStringLiteral("/keep"), "x", 0600);
        // A count folder being made (no lock file yet) goes only while it is empty.
        QVERIFY(QDir().mkdir(user + QStringLiteral("/count-makin1")));
        // Unlike count-makin1, this one holds a file, so it must be kept even though it has no
        // lock file.
        QVERIFY(QDir().mkdir(user + QStringLiteral("/count-makin2")));
        writeFile(user + QStringLiteral("/count-makin2/rate.txt"), "1 2.5\n", 0600);
        // A link that merely carries a count name must be kept, and its target left alone.
        QVERIFY(QFile::link(outside, user + QStringLiteral("/count-linked")));
        writeFile(user + QStringLiteral("/sundrask-x_0.lock"), "", 0600);
        // Empty like count-makin1, but it is kept; the two differ only in their names.
        QVERIFY(QDir().mkdir(user + QStringLiteral("/count-longer-name")));

        // Opening this count is what sweeps out the folders of ended counts.
        const WorkingFiles next = WorkingFiles::open();
        QVERIFY(!QFileInfo::exists(ended));
        QStringList expected{
            QFileInfo(running.folder()).fileName(), QFileInfo(next.folder()).fileName(),
            QStringLiteral("count-linked"),         QStringLiteral("count-longer-name"),
            QStringLiteral("count-makin2"),         QStringLiteral("sundrask-x_0.lock")};
        expected.sort();
        QCOMPARE(entriesOf(user), expected);
        QCOMPARE(contentOf(running.durationPath()), QByteArray("1 2.5\n"));
        // The sweep must not disturb the lock of a count that is still running.
        QVERIFY(isLocked(running.folder()));
        QCOMPARE(entriesOf(outside), QStringList{QStringLiteral("keep")}); // not followed
    }

    // Counts of an earlier start may have worked in a folder in the temporary folder, when the
    // session had no private runtime folder; a count in the runtime folder removes those too.
    void endedCountsOfEveryPrivateFolderAreRemoved() {
        QString ended;
        {
            // Made while XDG_RUNTIME_DIR is unset, so this folder lies in the private folder under
            // TEMP.
            const WorkingFiles killed = WorkingFiles::open();
            ended = killed.folder();
            writeFile(killed.toolPath(), "tool", 0700);
        }
        const QString runtime = m_temp.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkdir(runtime));
        // The runtime folder is made owner-only, like the session runtime folder it stands for.
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const WorkingFiles next = WorkingFiles::open();
        QCOMPARE(QFileInfo(next.folder()).path(), runtime + QStringLiteral("/sundrask"));
        // The new count works under the runtime folder, yet the ended folder under TEMP is gone as
        // well.
        QVERIFY(!QFileInfo::exists(ended));
    }

    void installedToolIsTaken() {
        // The test needs sox on PATH; without it, it fails here.
        const QString installed = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!installed.isEmpty());
        const InstalledTool tool = takeInstalledTool();
        QCOMPARE(tool.path, installed);
        QCOMPARE(tool.bytes, contentOf(installed));

        const QByteArray path = qgetenv("PATH");
        // A PATH holding only the empty temporary folder finds no sox, so taking the tool must
        // throw.
        qputenv("PATH", QFile::encodeName(m_temp.path()));
        QVERIFY_THROWS_EXCEPTION(Failure, takeInstalledTool());
        qputenv("PATH", path);
    }

    void toolIsWrittenPrivateWhenMissing() {
        const QString tool = WorkingFiles::open().toolPath();
        stageTool("new tool", tool);
        QCOMPARE(contentOf(tool), QByteArray("new tool"));
        // Masking with 07777 drops the file type bits and compares every permission bit, setuid
        // and sticky included.
        QCOMPARE(modeOf(tool) & 07777, mode_t(0700));
    }

    void trustworthyToolIsUsedAsItIs() {
        const QString tool = WorkingFiles::open().toolPath();
        // 0755 counts as trustworthy: group and others may read and run the tool, but not write
        // it.
        writeFile(tool, "left from an interrupted count", 0755);
        QVERIFY(isTrustworthyTool(tool));
        stageTool("new tool", tool);
        QCOMPARE(contentOf(tool), QByteArray("left from an interrupted count"));
    }

    // Each row names one way in which what sits at the tool path must be refused and replaced.
    void untrustworthyToolIsReplaced_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("group-writable") << "group";
        QTest::newRow("world-writable") << "world";
        QTest::newRow("not executable") << "noexec";
        QTest::newRow("link") << "link";
        QTest::newRow("empty folder") << "folder";
        QTest::newRow("someone else's") << "foreign";
    }

    void untrustworthyToolIsReplaced() {
        QFETCH(QString, kind);
        const QString tool = WorkingFiles::open().toolPath();
        const QByteArray name = QFile::encodeName(tool);
        const QString target = m_temp.filePath(QStringLiteral("target"));
        if (kind == QLatin1String("group")) {
            writeFile(tool, "planted", 0770);
        } else if (kind == QLatin1String("world")) {
            // Only others may write here, which must be refused just as group write is.
            writeFile(tool, "planted", 0702);
        } else if (kind == QLatin1String("noexec")) {
            writeFile(tool, "planted", 0600);
        } else if (kind == QLatin1String("link")) {
            writeFile(target, "planted", 0700);
            // The target itself looks trustworthy, so the link alone has to be the reason for
            // refusing it.
            QVERIFY(QFile::link(target, tool));
        } else if (kind == QLatin1String("folder")) {
            // A directory at the tool path has to be replaced by the file.
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
        } else {
            if (::geteuid() != 0)
                QSKIP("giving a file to another user needs root");
            writeFile(tool, "planted", 0700);
            QCOMPARE(::chown(name.constData(), Nobody, Nobody), 0);
        }
        QVERIFY(!isTrustworthyTool(tool));
        stageTool("new tool", tool);
        QCOMPARE(contentOf(tool), QByteArray("new tool"));
        QCOMPARE(modeOf(tool) & 07777, mode_t(0700));
        QVERIFY(isTrustworthyTool(tool));
        // The link is replaced by a new file rather than written through, so the target keeps its
        // old bytes.
        if (kind == QLatin1String("link"))
            QCOMPARE(contentOf(target), QByteArray("planted"));
    }

    // Emptying and remaking the same path keeps TEMP valid for the next test while starting it
    // with nothing left over.
    void cleanup() {
        QDir(m_temp.path()).removeRecursively();
        QDir().mkpath(m_temp.path());
    }

private:
    // Made once for the test object, so every test function works under the same path.
    QTemporaryDir m_temp;
};

// Runs the tests with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(WorkingFilesTest)
#include "test_working_files.moc"
