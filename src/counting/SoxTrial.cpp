#include "counting/SoxTrial.h"

#include "base/ErrorTrap.h"

#include <QEventLoop>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace {
constexpr int ProcessFinished = 1; // the wait loop's exit code when the program has ended
} // namespace

SoxTrial TrySox(const QString& program) {
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--version")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so a stand-in script and what it started end together.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(-1))
        return {SoxTrial::Fails,
                QStringLiteral("could not be started (%1)").arg(process.errorString())};

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, [&loop] { loop.exit(ProcessFinished); });
    // Any other end of the loop is the application quitting: the trial must not outlive it.
    if (process.state() != QProcess::NotRunning && loop.exec() != ProcessFinished) {
        if (const auto group = static_cast<pid_t>(process.processId()); group > 1)
            ::kill(-group, SIGKILL);
        process.waitForFinished(-1);
        return {SoxTrial::Interrupted, {}};
    }
    process.waitForFinished(-1); // reaps it; it has already ended
    if (process.exitStatus() != QProcess::NormalExit)
        return {SoxTrial::Fails, QStringLiteral("crashed")};
    if (process.exitCode() != 0)
        return {SoxTrial::Fails, QStringLiteral("ended with exit code %1").arg(process.exitCode())};
    return {SoxTrial::Runs, {}};
}

QString RunnableSox(const QString& stagedPath, const QString& installedPath) {
    const SoxTrial staged = TrySox(stagedPath);
    if (staged.outcome == SoxTrial::Runs)
        return stagedPath;
    if (staged.outcome == SoxTrial::Interrupted)
        return {};
    const SoxTrial installed = TrySox(installedPath);
    if (installed.outcome == SoxTrial::Runs)
        return installedPath;
    if (installed.outcome == SoxTrial::Interrupted)
        return {};
    QString why = QStringLiteral("SoX cannot run, so no song can be measured: %1 %2.")
                      .arg(installedPath, installed.why);
    if (staged.why != installed.why)
        why += QStringLiteral(" Its copy %1 %2.").arg(stagedPath, staged.why);
    throw Failure(why);
}
