#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sundrask {

class ProgressState;

// What the progress bar shows at one poll of the wait; an empty member leaves that part alone.
struct PollDisplay {
    std::optional<QString> text;
    std::optional<int> value;
};

// The bar at poll n (1, 2, ...; one poll every 100 ms). From the 50th poll the text is barText,
// ", " when barText is not empty, "Please wait.. " and n - 50. With a start value, the value
// moves every 150 polls from the 50th on, by a step towards a limit (both rounded half to even):
// with an item count C, step = round(100 / C / 10) and limit = round(100 / C + start - step);
// without one, step = round((100 - start) / 10) and limit = 100 - step. The value shown is
// held within 0 to 100.
PollDisplay displayAtPoll(int poll, const QString& barText, std::optional<int> startValue,
                          std::optional<int> itemCount);

// The progress display of a wait; without a bar nothing is shown.
struct WaitDisplay {
    ProgressState* bar = nullptr;
    QString barText;               // what the bar showed when the wait began
    std::optional<int> startValue; // the bar's value when the wait began
    std::optional<int> itemCount;  // how many items the bar counts
    // How many of the items are done so far. With it, the bar's value is that share of
    // itemCount at every poll, instead of moving by steps.
    std::function<qsizetype()> itemsDone;
};

// Results of runAndWait that are not an exit code.
inline constexpr int RunStartFailed = -2147221504; // plus the QProcess::ProcessError number
inline constexpr int RunEndedBySignal = -1;
inline constexpr int RunInterrupted = -2;

// Runs the program in a process group of its own (startInOwnGroup, ProcessGroup.h: its input is
// the program's lifeline, its output discarded), and waits for it in a local event loop, so the
// window stays responsive: the bar is updated at every 100 ms poll (displayAtPoll, or the share
// of the items done) and the wait ends as soon as the process does. Returns its exit code. A
// program that cannot start returns RunStartFailed plus the error at once and leaves the bar
// alone. When the application quits during the wait, the whole process group is killed and
// RunInterrupted returned. At the end the bar's text is barText again, or "Progress Bar" when
// barText is empty.
int runAndWait(const QString& program, const QStringList& arguments,
               const WaitDisplay& display = {});

} // namespace sundrask
