/*
 * Makes and keeps track of the socket file that later starts connect to. `open` first clears away
 * a socket of this user's left at the path, then binds and listens on a non-blocking descriptor
 * and records the file's device and inode. `isInPlace` and `removeFile` compare against those
 * numbers, so a file that another process put at the path is never taken for this one.
 */
#include "app/single_window/ListeningSocket.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {

// Room for every start of a busy moment; a start that finds the queue full tries again.
constexpr int QueueLength = 128;

// Formats the path and the system's text for `error`, as in "<path>: Address already in use".
QString failure(const QString& path, int error) {
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

ListeningSocket ListeningSocket::open(const QString& path, QString* problem) {
    const auto fail = [&](const QString& reason) {
        if (problem)
            *problem = reason;
        return ListeningSocket();
    };
    const QByteArray where = QFile::encodeName(path);
    struct stat info {};
    // Anything at the path other than a socket owned by this effective user stops `open` without
    // touching it; a missing file (ENOENT) is the usual case and goes straight on to binding.
    if (::lstat(where.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
            return fail(QStringLiteral("%1 is not a socket of yours").arg(path));
        // ENOENT here means the file went away between lstat and unlink, which leaves the path
        // free as wanted.
        if (::unlink(where.constData()) != 0 && errno != ENOENT)
            return fail(failure(path, errno));
    } else if (errno != ENOENT) {
        return fail(failure(path, errno));
    }

    ListeningSocket socket;
    socket.m_fd.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.m_fd.isValid())
        return fail(failure(path, errno));
    // bindTo returns the errno rather than leaving it in errno, so its value goes to `failure`
    // directly.
    const int bound = LocalSocket::bindTo(socket.m_fd.get(), path);
    if (bound != 0)
        return fail(failure(path, bound));
    // Only the user may connect (the folder keeps others out as well, and the window asks each
    // sender who it is).
    if (::chmod(where.constData(), S_IRUSR | S_IWUSR) != 0 ||
        ::listen(socket.m_fd.get(), QueueLength) != 0 || ::lstat(where.constData(), &info) != 0) {
        // errno is saved before unlink, which may overwrite it; the file just bound is removed so
        // that no dead socket stays behind.
        const int error = errno;
        ::unlink(where.constData());
        return fail(failure(path, error));
    }
    socket.m_path = path;
    socket.m_device = info.st_dev;
    socket.m_inode = info.st_ino;
    return socket;
}

bool ListeningSocket::isInPlace() const {
    struct stat info {};
    // After removal, or a new file in its place, the device or inode differs (or lstat fails), so
    // the answer is false; after removeFile the empty path makes it false as well.
    return !m_path.isEmpty() && ::lstat(QFile::encodeName(m_path).constData(), &info) == 0 &&
           S_ISSOCK(info.st_mode) && info.st_dev == m_device && info.st_ino == m_inode;
}

void ListeningSocket::removeFile() {
    if (isInPlace())
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

} // namespace sundrask
