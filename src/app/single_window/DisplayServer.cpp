#include "app/single_window/DisplayServer.h"

#include "app/single_window/PeerCredentials.h"

#include <QFile>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sundrask {

namespace {

bool allDigits(QStringView text) {
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "name" or "name.screen" → name, when the screen is a number.
QStringView withoutScreen(QStringView text) {
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot >= 0 && allDigits(text.mid(dot + 1)))
        return text.left(dot);
    return text;
}

// The process listening on a local socket, named by its id and start time (an id alone may be
// reused). Nothing when nobody answers there or the system does not tell who.
std::optional<QString> listenerOf(const QByteArray& address) {
    sockaddr_un where{};
    if (address.isEmpty() || size_t(address.size()) >= sizeof(where.sun_path))
        return std::nullopt;
    where.sun_family = AF_UNIX;
    std::memcpy(where.sun_path, address.constData(), size_t(address.size()));
    // An abstract name is exactly its bytes; a file name ends at its NUL.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(address.size()) +
                                       (address.startsWith('\0') ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    // A listening local socket accepts or refuses at once; a full queue (EAGAIN) still says who
    // listens only after a wait, so it counts as not answering.
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&where), length) == 0;
    const PeerCredentials peer = connected ? peerCredentials(fd) : PeerCredentials{};
    ::close(fd);
    if (peer.processId <= 0)
        return std::nullopt;
    const QString started = processStartTime(peer.processId);
    if (started.isEmpty())
        return std::nullopt;
    return QStringLiteral("process %1 started at %2").arg(peer.processId).arg(started);
}

QString identityOf(const QList<QByteArray>& sockets, const QString& canonical) {
    for (const QByteArray& socket : sockets)
        if (const auto listener = listenerOf(socket))
            return *listener;
    return canonical;
}

} // namespace

XDisplayAddress parseXDisplay(const QString& display) {
    XDisplayAddress address;
    if (display.startsWith(u'/')) {
        // The server's socket itself; a trailing ".screen" is not part of its name unless a
        // file of the whole name exists.
        QString path = display;
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            path = withoutScreen(path).toString();
        address.valid = true;
        address.localSockets = {QFile::encodeName(path)};
        address.canonical = QStringLiteral("path:") + path;
        return address;
    }
    const qsizetype slash = display.lastIndexOf(u'/');
    const QStringView protocol = slash >= 0 ? QStringView(display).left(slash) : QStringView();
    const QStringView rest = QStringView(display).mid(slash + 1);
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0)
        return address;
    const QStringView host = rest.left(colon);
    QStringView number = rest.mid(colon + 1);
    const qsizetype dot = number.indexOf(u'.');
    if (dot >= 0) {
        if (!allDigits(number.mid(dot + 1)))
            return address;
        number = number.left(dot);
    }
    if (!allDigits(number))
        return address;
    const QString n = QString::number(number.toInt());
    address.valid = true;
    const bool local = (host.isEmpty() && (protocol.isEmpty() || protocol == u"unix")) ||
                       host == u"unix" || protocol == u"unix";
    if (local) {
        const QByteArray file = "/tmp/.X11-unix/X" + n.toLatin1();
        address.localSockets = {QByteArray(1, '\0') + file, file};
        address.canonical = QStringLiteral("local:") + n;
    } else {
        address.canonical = QStringLiteral("tcp:%1:%2").arg(host.toString().toLower(), n);
    }
    return address;
}

QString waylandSocketPath(const QString& waylandDisplay, const QString& runtimeFolder) {
    if (waylandDisplay.isEmpty())
        return {};
    if (waylandDisplay.startsWith(u'/'))
        return waylandDisplay;
    if (runtimeFolder.isEmpty())
        return {};
    return runtimeFolder + u'/' + waylandDisplay;
}

QString displayServerIdentity(const QString& waylandDisplay, const QString& x11Display,
                              const QString& runtimeFolder) {
    QString identity;
    if (!waylandDisplay.isEmpty()) {
        const QString socket = waylandSocketPath(waylandDisplay, runtimeFolder);
        identity += QStringLiteral("wayland ") +
                    (socket.isEmpty() ? QStringLiteral("name:") + waylandDisplay
                                      : identityOf({QFile::encodeName(socket)},
                                                   QStringLiteral("path:") + socket)) +
                    u'\n';
    }
    if (!x11Display.isEmpty()) {
        const XDisplayAddress address = parseXDisplay(x11Display);
        identity += QStringLiteral("x11 ") +
                    (address.valid ? identityOf(address.localSockets, address.canonical)
                                   : QStringLiteral("name:") + x11Display) +
                    u'\n';
    }
    return identity;
}

} // namespace sundrask
