#include "app/single_window/HandOverClient.h"

#include "app/single_window/HandOverMessage.h"
#include "app/single_window/LocalSocket.h"
#include "app/single_window/PeerCredentials.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {

using Outcome = HandOverResult::Outcome;

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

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

// A local socket does not connect in the background: it connects at once, or refuses, or has
// a full queue (a window that does not accept, for example one that is stopped), in which
// case this tries again until the deadline.
HandOverResult connectTo(const QString& socketPath, int fd, const QDeadlineTimer& deadline) {
    for (;;) {
        const int error = LocalSocket::connectTo(fd, socketPath);
        if (error == 0)
            return {Outcome::Delivered, {}};
        if (error == ENOENT)
            return {Outcome::NoSocket, systemText(error)};
        if (error == ECONNREFUSED)
            return {Outcome::NotReached, systemText(error)};
        if (error != EAGAIN)
            return {Outcome::Refused, systemText(error)};
        if (deadline.hasExpired())
            return {Outcome::TimedOut, {}};
        ::usleep(20 * 1000);
    }
}

} // namespace

HandOverResult handOverToRunningWindow(const QString& socketPath, const QStringList& paths,
                                       QDeadlineTimer deadline) {
    struct stat info {};
    if (::lstat(QFile::encodeName(socketPath).constData(), &info) != 0)
        return {errno == ENOENT ? Outcome::NoSocket : Outcome::Refused, systemText(errno)};
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
        return {Outcome::Refused, QStringLiteral("%1 is not a socket of yours").arg(socketPath)};

    const LocalSocket::Descriptor fd(
        ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.isValid())
        return {Outcome::Refused, systemText(errno)};
    const HandOverResult connected = connectTo(socketPath, fd.get(), deadline);
    if (connected.outcome != Outcome::Delivered)
        return connected;
    if (peerCredentials(fd.get()).userId != qint64(::geteuid()))
        return {Outcome::Refused,
                QStringLiteral("the program listening on %1 runs as another user").arg(socketPath)};

    const QByteArray message = HandOverMessage::encode(paths);
    for (qsizetype sent = 0; sent < message.size();) {
        if (!waitFor(fd.get(), POLLOUT, deadline))
            return {Outcome::TimedOut, {}};
        const ssize_t written = ::send(fd.get(), message.constData() + sent,
                                       size_t(message.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (written < 0)
            return {Outcome::Dropped, systemText(errno)};
        sent += written;
    }

    QByteArray answer;
    HandOverMessage::AnswerStatus status = HandOverMessage::AnswerStatus::Incomplete;
    while (status == HandOverMessage::AnswerStatus::Incomplete) {
        if (!waitFor(fd.get(), POLLIN, deadline))
            return {Outcome::TimedOut, {}};
        char buffer[16];
        const ssize_t got = ::recv(fd.get(), buffer, sizeof(buffer), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return {Outcome::Dropped, got < 0 ? systemText(errno) : QString()};
        answer.append(buffer, got);
        status = HandOverMessage::readAnswer(answer);
    }
    switch (status) {
    case HandOverMessage::AnswerStatus::Taken: // a window of an earlier version took them at once
        return {Outcome::Delivered, {}};
    case HandOverMessage::AnswerStatus::Ready:
        break;
    default:
        return {
            Outcome::Refused,
            QStringLiteral("the program listening on %1 answered something else").arg(socketPath)};
    }
    // The one moment that decides: the confirmation is in the window's queue (and the window
    // takes the paths whenever it reads it), or the window stopped reading first and the send
    // fails. After the deadline nothing is confirmed.
    if (deadline.hasExpired())
        return {Outcome::TimedOut, {}};
    const ssize_t confirmed = ::send(fd.get(), HandOverMessage::Confirm, 1, MSG_NOSIGNAL);
    if (confirmed != 1)
        return {Outcome::Dropped, confirmed < 0 ? systemText(errno) : QString()};
    return {Outcome::Delivered, {}};
}

} // namespace sundrask
