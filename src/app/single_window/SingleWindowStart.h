#pragma once

#include "app/single_window/SessionChannel.h"
#include "app/single_window/SessionLock.h"

#include <QDeadlineTimer>
#include <QStringList>

namespace sundrask {

// How a start of the program goes on: one window per user and display. The start that takes the
// session lock opens the window; a later one hands its paths to that window and ends.
struct SingleWindowStart {
    enum class Role {
        OpenWindow, // this start opens the window (listening on socketPath unless it is empty)
        HandedOver, // the running window has the paths; this start ends
        Failed,     // the running window could not be reached; `failure` says why
    };
    Role role = Role::Failed;
    SessionLock lock;   // held when this start opens the window and listens
    QString socketPath; // empty: the window runs on its own, the warnings say why
    QStringList warnings;
    QString failure;
};

// Takes the lock, or hands `paths` to the window holding it. A window that is starting up
// or closing down does not answer at once, so this tries again until `deadline`; a window
// that has closed meanwhile lets this start open its own.
SingleWindowStart claimSingleWindow(const SessionChannelPlace& place, const QStringList& paths,
                                    QDeadlineTimer deadline);

} // namespace sundrask
