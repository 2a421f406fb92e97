#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

namespace sundrask {

// A later start handing its paths to the running window. Plain non-blocking socket calls, each
// bounded by the one deadline, so it needs neither an application object nor a display.
//
// The paths are handed over in two steps, so that they end up in the window exactly when this
// start says they do: the window reads them and answers that it is ready to take them; only
// then, and only before the deadline, does this start confirm. Paths the window read but never
// saw confirmed (this start gave up first, the window was frozen meanwhile) are dropped by the
// window; a confirmation the window is no longer reading fails here, never silently there.
struct HandOverResult {
    enum class Outcome {
        Delivered,  // confirmed: the window takes the paths
        NotReached, // the socket is there but nobody takes connections now: try again shortly
        NoSocket,   // there is no socket at all
        Dropped,    // the window hung up without taking the paths (it is closing): try again
        Refused,    // the socket or the process behind it is not the user's own: never used
        TimedOut,   // the window did not answer in time; nothing was handed over
    };
    Outcome outcome;
    QString reason;
};

// Connects to the socket at `socketPath`, which must be a socket owned by the user, checks that
// the listening process runs as the user too, and hands the paths over, all before `deadline`.
HandOverResult handOverToRunningWindow(const QString& socketPath, const QStringList& paths,
                                       QDeadlineTimer deadline);

} // namespace sundrask
