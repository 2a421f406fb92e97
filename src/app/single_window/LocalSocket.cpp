/*
 * Binds and connects Unix stream sockets by path. A path that does not fit `sun_path` is reached
 * through /proc/self/fd/N/name, where N is an O_PATH descriptor of the path's folder. `Descriptor`
 * owns one file descriptor and closes it on reset or destruction.
 */
#include "app/single_window/LocalSocket.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace sundrask {

namespace LocalSocket {
namespace {

// Runs `operation` on the address of `path`: the path itself when it fits, else the path
// through an open descriptor of its folder.
template <typename Operation> int withAddress(const QString& path, Operation operation) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto attempt = [&](const QByteArray& name) {
        // The name and its terminating zero must both fit, so a name of exactly sizeof(sun_path)
        // bytes counts as too long.
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return ENAMETOOLONG;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
        int result;
        // A call interrupted by a signal is repeated; any other failure returns its errno.
        do
            result =
                operation(reinterpret_cast<const sockaddr*>(&address), socklen_t(sizeof(address)));
        while (result != 0 && errno == EINTR);
        return result == 0 ? 0 : errno;
    };
    const QByteArray whole = QFile::encodeName(path);
    if (size_t(whole.size()) < sizeof(address.sun_path))
        return attempt(whole);
    // With no slash, the name alone is too long and no folder can shorten it.
    const qsizetype slash = whole.lastIndexOf('/');
    if (slash < 0)
        return ENAMETOOLONG;
    // For a path like "/name" the folder is the root.
    const QByteArray folder = slash == 0 ? QByteArray("/") : whole.left(slash);
    const int folderFd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    // mid(slash) keeps the slash, so with folder descriptor 7 the address is
    // "/proc/self/fd/7/name". The folder is closed only after the call, because the address is
    // resolved through it.
    const int result = attempt("/proc/self/fd/" + QByteArray::number(folderFd) + whole.mid(slash));
    ::close(folderFd);
    return result;
}

} // namespace

int bindTo(int fd, const QString& path) {
    return withAddress(path, [fd](const sockaddr* address, socklen_t length) {
        return ::bind(fd, address, length);
    });
}

int connectTo(int fd, const QString& path) {
    return withAddress(path, [fd](const sockaddr* address, socklen_t length) {
        return ::connect(fd, address, length);
    });
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

int Descriptor::release() {
    // The caller now owns the returned descriptor and must close it; this object holds -1.
    return std::exchange(m_fd, -1);
}

void Descriptor::reset(int fd) {
    // Negative values mean empty, so resetting an empty Descriptor closes nothing.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

} // namespace LocalSocket

} // namespace sundrask
