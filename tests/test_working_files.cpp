// The private working folder and the staged copy of SoX.
#include "base/ErrorTrap.h"
#include "counting/batch/ToolStaging.h"
#include "counting/batch/WorkingFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
constexpr uid_t Nobody = 65534;

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QVERIFY(writeWholeFile(path, bytes));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
} // namespace

class WorkingFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_temp.isValid());
        qputenv("TEMP", QFile::encodeName(m_temp.path()));
        qunsetenv("TMPDIR");
    }

    void temporaryFolderComesFromTheEnvironment() {
        qputenv("TEMP", QFile::encodeName(m_temp.path() + "//"));
        QCOMPARE(temporaryFolder(), m_temp.path());
        qputenv("TEMP", "");
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCOMPARE(temporaryFolder(), m_temp.path());
        qunsetenv("TEMP");
        qunsetenv("TMPDIR");
        QCOMPARE(temporaryFolder(), QStringLiteral("/tmp"));
        qputenv("TEMP", "relative");
        QCOMPARE(temporaryFolder(), QDir::currentPath() + QStringLiteral("/relative"));
    }

    void workingFolderIsCreatedPrivate() {
        const mode_t oldMask = ::umask(0);
        const WorkingFiles files = WorkingFiles::open();
        ::umask(oldMask);
        const QString user =
            m_temp.path() + QStringLiteral("/sundrask-") + QString::number(::geteuid());
        QCOMPARE(WorkingFiles::userFolder(), user);
        QCOMPARE(QFileInfo(files.folder()).path(), user);
        QVERIFY(QFileInfo(files.folder()).fileName().startsWith(QStringLiteral("count-")));
        QCOMPARE(files.toolPath(), files.folder() + QStringLiteral("/sox"));
        QCOMPARE(files.batchPath(), files.folder() + QStringLiteral("/soxbat.sh"));
        QCOMPARE(files.durationPath(), files.folder() + QStringLiteral("/rate.txt"));
        for (const QString& folder : {user, files.folder()}) {
            QVERIFY(S_ISDIR(modeOf(folder)));
            QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
        }
    }

    // Every count has a folder of its own and removes only that: the per-user folder goes
    // with the last count that used it.
    void eachCountRemovesOnlyItsOwnFiles() {
        const WorkingFiles first = WorkingFiles::open();
        const WorkingFiles second = WorkingFiles::open();
        QVERIFY(first.folder() != second.folder());
        writeFile(first.durationPath(), "1 2.5\n", 0600);
        writeFile(second.durationPath(), "1 4.5\n", 0600);
        writeFile(second.filePath(QStringLiteral("copy of a song.mp3")), "x", 0600);
        QVERIFY(QFile::link(m_temp.path(), second.filePath(QStringLiteral("link"))));

        second.remove();
        QVERIFY(!QFileInfo::exists(second.folder()));
        QCOMPARE(contentOf(first.durationPath()), QByteArray("1 2.5\n"));
        QVERIFY(QFileInfo::exists(m_temp.path())); // the link was removed, not followed
        first.remove();
        QVERIFY(!QFileInfo::exists(WorkingFiles::userFolder()));
    }

    void untrustworthyFolderIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open to others") << "open";
        QTest::newRow("link to a private folder") << "link";
        QTest::newRow("a file") << "file";
        QTest::newRow("someone else's") << "foreign";
    }

    void untrustworthyFolderIsRefused() {
        QFETCH(QString, kind);
        const QString folder = WorkingFiles::userFolder();
        const QByteArray name = QFile::encodeName(folder);
        if (kind == QLatin1String("open")) {
            QCOMPARE(::mkdir(name.constData(), 0755), 0);
            QCOMPARE(::chmod(name.constData(), 0755), 0);
        } else if (kind == QLatin1String("link")) {
            const QString elsewhere = m_temp.filePath(QStringLiteral("elsewhere"));
            QCOMPARE(::mkdir(QFile::encodeName(elsewhere).constData(), 0700), 0);
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == QLatin1String("file")) {
            writeFile(folder, "x", 0600);
        } else {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
            QCOMPARE(::chown(name.constData(), Nobody, Nobody), 0);
        }
        const mode_t before = modeOf(folder);
        try {
            WorkingFiles::open();
            QFAIL("an untrustworthy working folder was used");
        } catch (const Failure& failure) {
            QVERIFY(failure.description().contains(folder));
        }
        QCOMPARE(modeOf(folder), before); // left exactly as found
    }

    void installedToolIsTaken() {
        const QString installed = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!installed.isEmpty());
        const InstalledTool tool = takeInstalledTool();
        QCOMPARE(tool.path, installed);
        QCOMPARE(tool.bytes, contentOf(installed));

        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_temp.path()));
        QVERIFY_THROWS_EXCEPTION(Failure, takeInstalledTool());
        qputenv("PATH", path);
    }

    void toolIsWrittenPrivateWhenMissing() {
        const QString tool = WorkingFiles::open().toolPath();
        stageTool("new tool", tool);
        QCOMPARE(contentOf(tool), QByteArray("new tool"));
        QCOMPARE(modeOf(tool) & 07777, mode_t(0700));
    }

    void trustworthyToolIsUsedAsItIs() {
        const QString tool = WorkingFiles::open().toolPath();
        writeFile(tool, "left from an interrupted count", 0755);
        QVERIFY(isTrustworthyTool(tool));
        stageTool("new tool", tool);
        QCOMPARE(contentOf(tool), QByteArray("left from an interrupted count"));
    }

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
            writeFile(tool, "planted", 0702);
        } else if (kind == QLatin1String("noexec")) {
            writeFile(tool, "planted", 0600);
        } else if (kind == QLatin1String("link")) {
            writeFile(target, "planted", 0700);
            QVERIFY(QFile::link(target, tool));
        } else if (kind == QLatin1String("folder")) {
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
        if (kind == QLatin1String("link"))
            QCOMPARE(contentOf(target), QByteArray("planted"));
    }

    void cleanup() {
        QDir(m_temp.path()).removeRecursively();
        QDir().mkpath(m_temp.path());
    }

private:
    QTemporaryDir m_temp;
};

QTEST_GUILESS_MAIN(WorkingFilesTest)
#include "test_working_files.moc"
