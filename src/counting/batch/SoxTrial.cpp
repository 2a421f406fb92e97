/*
 * Tries a program with --version in a process group of its own and sorts the result into runs,
 * fails with a reason, or interrupted. runnableSox tries the staged copy first and the installed
 * program second.
 */
#include "counting/batch/SoxTrial.h"

#include "base/ErrorTrap.h"
#include "counting/batch/ProcessGroup.h"

#include <QProcess>

namespace sundrask {

SoxTrial trySox(const QString& program) {
    QProcess process;
    // A group of its own, so a stand-in script and what it started end together.
    startInOwnGroup(process, program, {QStringLiteral("--version")});
    // The wait for the start has no time limit, and the reason given comes from QProcess's own
    // error text.
    if (!process.waitForStarted(-1))
        return {SoxTrial::Fails,
                QStringLiteral("could not be started (%1)").arg(process.errorString())};
    // The trial must not outlive a program that is quitting.
    if (!waitLettingEventsRun(process))
        return {SoxTrial::Interrupted, {}};
    if (process.exitStatus() != QProcess::NormalExit)
        return {SoxTrial::Fails, QStringLiteral("crashed")};
    if (process.exitCode() != 0)
        return {SoxTrial::Fails, QStringLiteral("ended with exit code %1").arg(process.exitCode())};
    return {SoxTrial::Runs, {}};
}

QString runnableSox(const QString& stagedPath, const QString& installedPath) {
    const SoxTrial staged = trySox(stagedPath);
    if (staged.outcome == SoxTrial::Runs)
        return stagedPath;
    // A quit during the first trial skips the second trial at once.
    if (staged.outcome == SoxTrial::Interrupted)
        return {};
    const SoxTrial installed = trySox(installedPath);
    if (installed.outcome == SoxTrial::Runs)
        return installedPath;
    if (installed.outcome == SoxTrial::Interrupted)
        return {};
    QString why = QStringLiteral("SoX cannot run, so no song can be measured: %1 %2.")
                      .arg(installedPath, installed.why);
    // When both trials failed the same way, for example both could not be started for the same
    // reason, that reason is given only once.
    if (staged.why != installed.why)
        why += QStringLiteral(" Its copy %1 %2.").arg(stagedPath, staged.why);
    throw Failure(why);
}

} // namespace sundrask
