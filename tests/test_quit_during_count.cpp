// Closing the program while a count runs: the batch and its children end with it. Each case
// runs inside the application's own event loop, as in the program, where closing the window
// quits the application; a quit outside that loop would end every event loop that follows.
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/RunAndWait.h"
#include "support/ScriptedPlatform.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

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
} // namespace

class QuitDuringCountTest : public QObject {
    Q_OBJECT
private slots:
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
            result = RunAndWait(QStringLiteral("/bin/sh"), {"-c", script});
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

    void quitEndsTheCountWithoutAResult() {
        QTemporaryDir songs;
        QTemporaryDir temp;
        QVERIFY(songs.isValid() && temp.isValid());
        qputenv("TEMP", QFile::encodeName(temp.path()));
        const QString song = songs.filePath(QStringLiteral("a.mp3"));
        QCOMPARE(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", song,
                                                           "synth", "1", "sine", "440"}),
                 0);
        // Enough songs to keep SoX busy well past the quit.
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList(1000, song));
        state.setTotalText(QStringLiteral("the previous total"));
        CountCommand command(state, platform);
        QTimer::singleShot(0, &command, &CountCommand::PushButton1_Click);
        connect(&state.progress, &ProgressState::textChanged, [](const QString& text) {
            if (text.contains(QStringLiteral("counting time for")))
                QTimer::singleShot(200, [] { QCoreApplication::quit(); });
        });
        QCoreApplication::exec();

        QVERIFY(!command.isCounting());
        QVERIFY(platform.messages.isEmpty());   // no "Done.", no error
        QCOMPARE(state.totalText(), QString()); // emptied when the count began, never filled
        QCOMPARE(state.progress.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(QDir(temp.path()).isEmpty());
    }

    // Closing while the count still tries whether SoX runs: the trial ends with the program,
    // the count shows nothing and leaves nothing.
    void quitDuringTheSoxTrialEndsEverything() {
        QTemporaryDir bin;
        QTemporaryDir temp;
        QVERIFY(bin.isValid() && temp.isValid());
        qputenv("TEMP", QFile::encodeName(temp.path()));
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
            command.PushButton1_Click();
        });
        QTimer::singleShot(300, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        qputenv("PATH", path);

        QVERIFY(clock.elapsed() < 30000); // did not wait for the trial
        QVERIFY(!command.isCounting());
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(state.totalText(), QString());
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(QDir(temp.path()).isEmpty());
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t child = file.readAll().trimmed().toInt();
        QVERIFY(child > 0);
        QTRY_VERIFY(hasEnded(child));
    }
};

QTEST_GUILESS_MAIN(QuitDuringCountTest)
#include "test_quit_during_count.moc"
