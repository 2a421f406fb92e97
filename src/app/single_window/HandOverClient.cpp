#include "app/single_window/HandOverClient.h"

#include "app/single_window/HandOverMessage.h"
#include "app/single_window/PeerCredentials.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sundrask {

namespace {

using Outcome = HandOverResult::Outcome;

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Waits for `events` on fd until the deadline; false when it passed first.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(std::min<qint64>(deadline.remainingTime(), 1000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // the next read or write reports the error itself
        if (deadline.hasExpired())
            return false;
    }
}

HandOverResult connectTo(const QByteArray& where, int& fd) {
    sockaddr_un address{};
    if (size_t(where.size()) >= sizeof(address.sun_path))
        return {Outcome::Refused, QStringLiteral("the socket path is too long")};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, where.constData(), size_t(where.size()));
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {Outcome::Refused, systemText(errno)};
    int result;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        const bool nobodyThere = error == ECONNREFUSED || error == ENOENT || error == EAGAIN;
        return {nobodyThere ? Outcome::NotReached : Outcome::Refused, systemText(error)};
    }
    return {Outcome::Delivered, {}};
}

} // namespace

HandOverResult handOverToRunningWindow(const QString& socketPath, const QStringList& paths,
                                       QDeadlineTimer deadline) {
    const QByteArray where = QFile::encodeName(socketPath);
    struct stat info {};
    if (::lstat(where.constData(), &info) != 0)
        return {errno == ENOENT ? Outcome::NotReached : Outcome::Refused, systemText(errno)};
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
        return {Outcome::Refused, QStringLiteral("%1 is not a socket of yours").arg(socketPath)};

    int raw = -1;
    HandOverResult connected = connectTo(where, raw);
    Descriptor fd(raw);
    if (connected.outcome != Outcome::Delivered)
        return connected;
    if (peerUserId(fd.get()) != qint64(::geteuid()))
        return {Outcome::Refused,
                QStringLiteral("the program listening on %1 runs as another user").arg(socketPath)};

    const QByteArray message = HandOverMessage::encode(paths);
    for (qsizetype sent = 0; sent < message.size();) {
        if (!waitFor(fd.get(), POLLOUT, deadline))
            return {Outcome::TimedOut, {}};
        const ssize_t written = ::send(fd.get(), message.constData() + sent,
                                       size_t(message.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (written < 0)
            return {Outcome::Dropped, systemText(errno)};
        sent += written;
    }

    QByteArray answer;
    const QByteArray expected(HandOverMessage::Answer);
    while (answer.size() < expected.size()) {
        if (!waitFor(fd.get(), POLLIN, deadline))
            return {Outcome::TimedOut, {}};
        char buffer[16];
        const ssize_t got = ::recv(fd.get(), buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return {Outcome::Dropped, got < 0 ? systemText(errno) : QString()};
        answer.append(buffer, got);
    }
    if (!answer.startsWith(expected))
        return {
            Outcome::Refused,
            QStringLiteral("the program listening on %1 answered something else").arg(socketPath)};
    return {Outcome::Delivered, {}};
}

} // namespace sundrask
