// Closing the program while a count runs: the batch and its children end with it. Each case
// runs inside the application's own event loop, as in the program, where closing the window
// quits the application; a quit outside that loop would end every event loop that follows.
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/batch/RunAndWait.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryCacheHome.h"
#include "support/TestFiles.h"
#include "support/WorkingFilesLeft.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

using namespace sundrask;

namespace {
// A process that is gone or only waits to be reaped by someone else.
bool hasEnded(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

// A process as /proc shows it.
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    QByteArray command;
    char state = 0;
};

QList<ProcessEntry> processes() {
    QList<ProcessEntry> entries;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // gone meanwhile
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() < 3)
            continue;
        entries << ProcessEntry{pid.toInt(), fields.at(1).toInt(), fields.at(2).toInt(),
                                line.mid(open + 1, close - open - 1), fields.at(0).at(0)};
    }
    return entries;
}

// Whether the process is an interpreter of the batch: /bin/sh running the batch file, not the
// parent shell nor its watchdog.
bool runsTheBatch(pid_t pid) {
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return command.open(QIODevice::ReadOnly) &&
           command.readAll().split('\0').value(1).endsWith("/soxbat.sh");
}

// The processes of a process group that have not ended (zombies have).
QList<ProcessEntry> liveMembers(pid_t group) {
    QList<ProcessEntry> members;
    for (const ProcessEntry& entry : processes())
        if (entry.group == group && entry.state != 'Z')
            members << entry;
    return members;
}
} // namespace

class QuitDuringCountTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_cacheHome.renew(); }

    void quitKillsTheBatchAndItsChildren() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString pidFile = folder.filePath(QStringLiteral("child"));
        // The shell starts a long child and waits for it, as the batch waits for each SoX.
        const QString script = QStringLiteral("sleep 60 & echo $! > '%1'; wait").arg(pidFile);

        // As in the program: the wait runs inside the application's event loop, and closing
        // the window quits the application.
        int result = 0;
        QElapsedTimer clock;
        QTimer::singleShot(0, [&] {
            clock.start();
            result = runAndWait(QStringLiteral("/bin/sh"), {"-c", script});
        });
        QTimer::singleShot(300, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        QCOMPARE(result, RunInterrupted);
        QVERIFY(clock.elapsed() < 30000); // did not wait for the child

        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t child = file.readAll().trimmed().toInt();
        QVERIFY(child > 0);
        QTRY_VERIFY(hasEnded(child));
    }

    // With one interpreter or several: every process of the run ends with the program, the
    // count shows nothing and leaves no working file.
    // The real SoX, or a stand-in that never ends measuring, so a process the close missed
    // would still be there long after.
    void quitEndsTheCountWithoutAResult_data() {
        QTest::addColumn<int>("interpreters");
        QTest::addColumn<bool>("hangingSox");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("three") << 3 << false;
        QTest::newRow("one, SoX hangs") << 1 << true;
        QTest::newRow("three, SoX hangs") << 3 << true;
        QTest::newRow("four, SoX hangs") << 4 << true;
    }

    void quitEndsTheCountWithoutAResult() {
        QFETCH(int, interpreters);
        QFETCH(bool, hangingSox);
        QTemporaryDir songs;
        QTemporaryDir temp;
        QTemporaryDir bin;
        QVERIFY(songs.isValid() && temp.isValid() && bin.isValid());
        qputenv("TEMP", QFile::encodeName(temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const QString song = songs.filePath(QStringLiteral("a.mp3"));
        QCOMPARE(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", song,
                                                           "synth", "1", "sine", "440"}),
                 0);
        const QByteArray path = qgetenv("PATH");
        if (hangingSox) { // after the song is made by the real one
            const QString standIn = bin.filePath(QStringLiteral("sox"));
            QVERIFY(writeWholeFile(standIn, "#!/bin/sh\n"
                                            "[ \"$1\" = --version ] && exit 0\n"
                                            "sleep 60 &\n"
                                            "wait\n"));
            QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::ExeOwner));
            qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
        }
        // Enough songs to keep SoX busy well past the quit.
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList(20000, song));
        state.setTotalText(QStringLiteral("the previous total"));
        CountCommand command(state, platform);
        command.setBatchInterpreters(interpreters);
        QTimer::singleShot(0, &command, &CountCommand::start);

        // Once the batch runs, note its process group (the program's one child, the shell
        // runAndWait started, leads it) and the interpreters in it, then close.
        pid_t group = 0;
        QList<ProcessEntry> interpretersSeen;
        QTimer watch;
        watch.setInterval(20);
        QElapsedTimer watching;
        connect(&watch, &QTimer::timeout, [&] {
            for (const ProcessEntry& entry : processes())
                if (entry.parent == ::getpid() && entry.command == "sh")
                    group = entry.pid;
            interpretersSeen.clear();
            for (const ProcessEntry& entry : liveMembers(group))
                if (entry.command == "sh" && entry.parent == group && runsTheBatch(entry.pid))
                    interpretersSeen << entry;
            if (interpretersSeen.size() >= interpreters || watching.elapsed() > 10000) {
                watch.stop();
                QCoreApplication::quit();
            }
        });
        connect(&state.progress, &ProgressState::textChanged, [&](const QString& text) {
            if (text.contains(QStringLiteral("counting time for"))) {
                watching.start();
                watch.start();
            }
        });
        QCoreApplication::exec();
        qputenv("PATH", path);

        QVERIFY(group > 1);
        QCOMPARE(interpretersSeen.size(), interpreters);
        QTRY_VERIFY_WITH_TIMEOUT(liveMembers(group).isEmpty(), 5000);
        for (const ProcessEntry& interpreter : interpretersSeen)
            QVERIFY(hasEnded(interpreter.pid));
        QVERIFY(!command.isCounting());
        QVERIFY(platform.messages.isEmpty());   // no "Done.", no error
        QCOMPARE(state.totalText(), QString()); // emptied when the count began, never filled
        QCOMPARE(state.progress.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QCOMPARE(workingFilesLeftIn(temp.path()), QStringList{});
    }

    // Closing while the count still tries whether SoX runs: the trial ends with the program,
    // the count shows nothing and leaves nothing.
    void quitDuringTheSoxTrialEndsEverything() {
        QTemporaryDir bin;
        QTemporaryDir temp;
        QVERIFY(bin.isValid() && temp.isValid());
        qputenv("TEMP", QFile::encodeName(temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const QString pidFile = bin.filePath(QStringLiteral("child"));
        const QString standIn = bin.filePath(QStringLiteral("sox"));
        QVERIFY(writeWholeFile(
            standIn,
            QStringLiteral("#!/bin/sh\nsleep 60 & echo $! > '%1'; wait\n").arg(pidFile).toUtf8()));
        QVERIFY(
            QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{bin.filePath(QStringLiteral("a.mp3"))});
        state.setTotalText(QStringLiteral("the previous total"));
        CountCommand command(state, platform);
        QElapsedTimer clock;
        QTimer::singleShot(0, [&] {
            clock.start();
            command.start();
        });
        QTimer::singleShot(300, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        qputenv("PATH", path);

        QVERIFY(clock.elapsed() < 30000); // did not wait for the trial
        QVERIFY(!command.isCounting());
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(state.totalText(), QString());
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QCOMPARE(workingFilesLeftIn(temp.path()), QStringList{});
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t child = file.readAll().trimmed().toInt();
        QVERIFY(child > 0);
        QTRY_VERIFY(hasEnded(child));
    }

private:
    TemporaryCacheHome m_cacheHome;
};

QTEST_GUILESS_MAIN(QuitDuringCountTest)
#include "test_quit_during_count.moc"
