#include "counting/batch/ProcessGroup.h"

#include <QEventLoop>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace sundrask {

namespace {
constexpr int ProcessFinished = 1; // the wait loop's exit code when the process has ended
} // namespace

void startInOwnGroup(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
}

bool waitLettingEventsRun(QProcess& process) {
    const auto group = static_cast<pid_t>(process.processId());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, [&loop] { loop.exit(ProcessFinished); });
    const bool finished = process.state() == QProcess::NotRunning || loop.exec() == ProcessFinished;
    if (!finished && group > 1) // never 0: kill(-0) would end this program's own group
        ::kill(-group, SIGKILL);
    process.waitForFinished(-1); // reaps it
    return finished;
}

} // namespace sundrask
