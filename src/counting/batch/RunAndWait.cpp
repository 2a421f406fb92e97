/*
 * Runs one program in a process group of its own and waits for it in a local event loop, while a
 * QTimer fires every PollIntervalMs to refresh a ProgressState. displayAtPoll works out each
 * poll's text and stepped value on its own. runAndWait uses that result, or the real share from
 * itemsDone when that is given. The process's end then becomes its exit code or one of the
 * negative Run results, and the bar's text is put back.
 */
#include "counting/batch/RunAndWait.h"

#include "base/MainWindowState.h"
#include "counting/batch/ProcessGroup.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace sundrask {

namespace {
constexpr int PollIntervalMs = 100;
constexpr int FirstCounterPoll = 50;
constexpr int PollsPerValueStep = 150;

// Rounds half to even, the rounding the bar's arithmetic has always used.
double roundHalfEven(double value) {
    return std::nearbyint(value);
}
} // namespace

PollDisplay displayAtPoll(int poll, const QString& barText, std::optional<int> startValue,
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
    // Example: start 10 and 4 items at poll 200 give counter 150, share 25, step round(2.5) = 2,
    // limit round(33) = 33 and value 150/150*2 + 10 = 12. At poll 50 the counter is 0 and the
    // value is the start itself.
    const double value = static_cast<double>(counter) / PollsPerValueStep * step + start;
    const double shown = value < limit ? value : limit;
    display.value = static_cast<int>(std::clamp(roundHalfEven(shown), 0.0, 100.0));
    return display;
}

int runAndWait(const QString& program, const QStringList& arguments, const WaitDisplay& display) {
    QProcess process;
    // A group of its own, so the batch and every SoX it started can be ended together.
    startInOwnGroup(process, program, arguments);
    // A program that does not start returns here, before the timer exists, so the bar is never
    // touched. A timeout of -1 means the wait for the start has no time limit.
    if (!process.waitForStarted(-1))
        return RunStartFailed + static_cast<int>(process.error());

    QTimer poll;
    poll.setInterval(PollIntervalMs);
    int polls = 0;
    if (display.bar) {
        // The lambda holds polls and display by reference. The timer is stopped before runAndWait
        // returns, so it never fires after they are gone.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            const PollDisplay shown =
                displayAtPoll(++polls, display.barText, display.startValue, display.itemCount);
            if (shown.text)
                display.bar->setText(*shown.text);
            if (display.itemsDone && display.itemCount && *display.itemCount > 0) {
                // The count is capped at itemCount, so an over-count never passes 100%. The value
                // is truncated: 1 of 3 shows 33.
                const qsizetype done = std::min<qsizetype>(display.itemsDone(), *display.itemCount);
                display.bar->setItems(ProgressState::Items{done, *display.itemCount});
                const double share = static_cast<double>(done) / *display.itemCount;
                display.bar->setValue(static_cast<int>(std::clamp(share * 100.0, 0.0, 100.0)));
            } else if (shown.value) {
                display.bar->setValue(*shown.value);
            }
        });
    }
    // Shows 0 of the items at once, because the first timeout comes only after 100 ms.
    if (display.bar && display.itemsDone && display.itemCount && *display.itemCount > 0)
        display.bar->setItems(ProgressState::Items{0, *display.itemCount});
    poll.start();
    const bool finished = waitLettingEventsRun(process);
    poll.stop();
    int result = RunInterrupted;
    if (finished)
        result =
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : RunEndedBySignal;

    if (display.bar) {
        display.bar->setItems(std::nullopt);
        display.bar->setText(display.barText.isEmpty() ? QStringLiteral("Progress Bar")
                                                       : display.barText);
    }
    return result;
}

} // namespace sundrask
