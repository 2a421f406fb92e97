#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sundrask {

// Where an X display name (the value of DISPLAY) says the X server listens, as the X client
// library reads it: "[protocol/][host]:number[.screen]", or the path of the server's socket
// (optionally followed by ".screen"). The screen does not matter: every screen of a display
// belongs to one server.
struct XDisplayAddress {
    bool valid = false;
    // The local sockets to try, in the order the client library tries them: for ":N" and
    // "unix:N" the abstract socket "\0/tmp/.X11-unix/XN", then the file of that name.
    QList<QByteArray> localSockets;
    // What the name says, spelled one way for all its spellings: "local:N", "path:/…",
    // "tcp:host:N". Used when no server answers on a local socket.
    QString canonical;
};

XDisplayAddress parseXDisplay(const QString& display);

// The Wayland compositor's socket: WAYLAND_DISPLAY relative to the runtime folder, or an
// absolute path. Empty when it cannot be found.
QString waylandSocketPath(const QString& waylandDisplay, const QString& runtimeFolder);

// Names the display servers a start would show its window on, by the servers themselves: the
// process (id and start time) that answers on their socket, so ":0", "unix:0" and ":0.0" name
// one server and two servers that took turns on ":0" are told apart. A server that does not
// answer on a local socket is named by its canonical address instead.
QString displayServerIdentity(const QString& waylandDisplay, const QString& x11Display,
                              const QString& runtimeFolder);

} // namespace sundrask
