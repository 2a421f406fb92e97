#pragma once

#include "app/single_window/ListeningSocket.h"
#include "app/single_window/SessionChannel.h"
#include "app/single_window/SessionLock.h"

#include <QDeadlineTimer>
#include <QStringList>

namespace sundrask {

// How a start of the program goes on: one window per user and display. The start that takes the
// session lock opens the window; a later one hands its paths to that window and ends.
struct SingleWindowStart {
    enum class Role {
        OpenWindow, // this start opens the window (listening on `socket` when it is valid)
        HandedOver, // the running window has the paths; this start ends
        Failed,     // the running window could not be reached; `failure` says why
    };
    Role role = Role::Failed;
    SessionLock lock;       // held when this start opens the window and listens
    ListeningSocket socket; // listening already, so later starts wait for this window
    QString socketPath;     // where the running window listens (or would)
    QStringList warnings;
    QString failure;
};

// Takes the lock, or hands `paths` to the window holding it, all before `deadline`. The lock is
// looked for in the runtime folder, then in the temporary folder when the first cannot hold it
// (not private, read-only). A window that is starting up or closing down does not answer at
// once, so this tries again until the deadline; a window that has closed meanwhile lets this
// start open its own; a window that holds the lock but has no socket is reported at once.
SingleWindowStart claimSingleWindow(const SessionChannelPlace& place, const QStringList& paths,
                                    QDeadlineTimer deadline);

} // namespace sundrask
