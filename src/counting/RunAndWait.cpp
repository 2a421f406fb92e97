#include "counting/RunAndWait.h"

#include "base/MainWindowState.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <signal.h>
#include <unistd.h>

namespace {
constexpr int PollIntervalMs = 100;
constexpr int FirstCounterPoll = 50;
constexpr int PollsPerValueStep = 150;
constexpr int ProcessFinished = 1; // the wait loop's exit code when the process has ended

// Rounds half to even, the rounding the bar's arithmetic has always used.
double roundHalfEven(double value) {
    return std::nearbyint(value);
}
} // namespace

PollDisplay DisplayAtPoll(int poll, const QString& barText, std::optional<int> startValue,
                          std::optional<int> itemCount) {
    PollDisplay display;
    if (poll < FirstCounterPoll)
        return display;
    const int counter = poll - FirstCounterPoll;
    display.text = barText + (barText.isEmpty() ? QString() : QStringLiteral(", ")) +
                   QStringLiteral("Please wait.. ") + QString::number(counter);

    if (!startValue || counter % PollsPerValueStep != 0)
        return display;
    const double start = *startValue;
    double step = 0;
    double limit = 0;
    if (itemCount && *itemCount > 0) {
        const double share = 100.0 / *itemCount;
        step = roundHalfEven(share / 10.0);
        limit = roundHalfEven(share + start - step);
    } else {
        step = roundHalfEven((100.0 - start) / 10.0);
        limit = 100.0 - step;
    }
    const double value = static_cast<double>(counter) / PollsPerValueStep * step + start;
    const double shown = value < limit ? value : limit;
    display.value = static_cast<int>(std::clamp(roundHalfEven(shown), 0.0, 100.0));
    return display;
}

int RunAndWait(const QString& program, const QStringList& arguments, const WaitDisplay& display) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so the batch and every SoX it started can be ended together.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(-1))
        return RunStartFailed + static_cast<int>(process.error());
    const auto group = static_cast<pid_t>(process.processId());

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, [&loop] { loop.exit(ProcessFinished); });
    QTimer poll;
    poll.setInterval(PollIntervalMs);
    int polls = 0;
    if (display.bar) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const PollDisplay shown =
                DisplayAtPoll(++polls, display.barText, display.startValue, display.itemCount);
            if (shown.text)
                display.bar->setText(*shown.text);
            if (shown.value)
                display.bar->setValue(*shown.value);
        });
    }
    poll.start();

    // Any other end of the loop is the application quitting (which ends every event loop, and
    // makes new ones return at once): the batch must not outlive the program.
    const bool finished = process.state() == QProcess::NotRunning || loop.exec() == ProcessFinished;
    poll.stop();
    int result = RunInterrupted;
    if (finished) {
        process.waitForFinished(-1); // reaps it; it has already ended
        result =
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : RunEndedBySignal;
    } else {
        if (group > 1) // never 0: kill(-0) would end this program's own group
            ::kill(-group, SIGKILL);
        process.waitForFinished(-1);
    }

    if (display.bar)
        display.bar->setText(display.barText.isEmpty() ? QStringLiteral("Progress Bar")
                                                       : display.barText);
    return result;
}
