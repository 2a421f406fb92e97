#include "counting/batch/ProcessGroup.h"

#include <QEventLoop>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace sundrask {

namespace {
constexpr int ProcessFinished = 1; // the wait loop's exit code when the process has ended
} // namespace

void startInOwnGroup(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setProgram(program);
    process.setArguments(arguments);
    // Standard input stays the pipe QProcess makes, which nothing ever writes to: the
    // lifeline.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const pid_t self = ::getpid();
    process.setChildProcessModifier([self] {
        ::setpgid(0, 0);
        // Sent SIGKILL when this program ends, however it ends; ended at once when this
        // program is gone already.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
    });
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
