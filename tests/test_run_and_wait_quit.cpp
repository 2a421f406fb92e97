// Quitting the application while the batch runs: the batch and its children end with it.
// In an executable of its own, as a quit request ends every event loop that follows it.
#include "counting/RunAndWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

class RunAndWaitQuitTest : public QObject {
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
};

QTEST_GUILESS_MAIN(RunAndWaitQuitTest)
#include "test_run_and_wait_quit.moc"
