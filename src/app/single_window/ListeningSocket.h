#pragma once

#include "app/single_window/LocalSocket.h"

#include <QString>

#include <sys/types.h>

namespace sundrask {

// The socket file the running window listens on. Made while the session lock is held, so a
// socket of the user's found in its place was left by a copy that ended without cleaning up
// and is replaced; anything else there is left alone.
class ListeningSocket {
public:
    ListeningSocket() = default;

    // Binds and listens at `path`; an invalid socket, with the reason in `problem`, when that
    // cannot be done.
    static ListeningSocket open(const QString& path, QString* problem);

    bool isValid() const { return m_fd.isValid(); }
    int descriptor() const { return m_fd.get(); }
    const QString& path() const { return m_path; }

    // False once the file was removed or replaced (temporary-folder cleaners remove old files):
    // later starts can no longer reach this socket.
    bool isInPlace() const;

    // Stops listening. The file stays, so later starts find a window that is closing (their
    // connection is refused, and they wait for the lock) rather than no window at all.
    void stopListening() { m_fd.reset(); }
    // Removes the file, unless it is no longer this socket's.
    void removeFile();

private:
    LocalSocket::Descriptor m_fd;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace sundrask
