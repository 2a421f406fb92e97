#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

namespace sundrask {

// A later start handing its paths to the running window. Plain blocking socket calls, so it
// needs neither an application object nor a display.
struct HandOverResult {
    enum class Outcome {
        Delivered,  // the window has the paths in its lists
        NotReached, // nobody listens (the window is starting or closing): try again shortly
        Dropped,    // the window hung up without taking the paths (it is closing): try again
        Refused,    // the socket or the process behind it is not the user's own: never used
        TimedOut,   // the window did not answer in time
    };
    Outcome outcome;
    QString reason;
};

// Connects to the socket at `socketPath`, which must be a socket owned by the user, checks that
// the listening process runs as the user too, sends the paths and waits until `deadline` for
// the window's answer.
HandOverResult handOverToRunningWindow(const QString& socketPath, const QStringList& paths,
                                       QDeadlineTimer deadline);

} // namespace sundrask
