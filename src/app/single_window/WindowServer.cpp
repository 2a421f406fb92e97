#include "app/single_window/WindowServer.h"

#include "app/single_window/HandOverMessage.h"
#include "app/single_window/PeerCredentials.h"

#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
// A sender that has not finished its message by then is hung up on.
constexpr int SenderPatienceMs = 10000;
} // namespace

WindowServer::WindowServer(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &WindowServer::takeConnections);
}

WindowServer::~WindowServer() {
    stopAccepting();
}

bool WindowServer::listen(const QString& socketPath, SessionLock lock, QString* problem) {
    const auto fail = [&](const QString& reason) {
        if (problem)
            *problem = reason;
        return false;
    };
    const QByteArray where = QFile::encodeName(socketPath);
    struct stat info {};
    if (::lstat(where.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
            return fail(QStringLiteral("%1 is not a socket of yours").arg(socketPath));
        if (::unlink(where.constData()) != 0)
            return fail(QStringLiteral("%1: %2").arg(socketPath,
                                                     QString::fromLocal8Bit(std::strerror(errno))));
    } else if (errno != ENOENT) {
        return fail(
            QStringLiteral("%1: %2").arg(socketPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!m_server.listen(socketPath))
        return fail(QStringLiteral("%1: %2").arg(socketPath, m_server.errorString()));
    m_lock = std::move(lock);
    m_accepting = true;
    return true;
}

void WindowServer::startDelivering(Receiver receiver) {
    m_receiver = std::move(receiver);
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& [socket, paths] : waiting)
        if (socket)
            deliver(socket, paths);
}

void WindowServer::stopAccepting() {
    if (!m_accepting)
        return;
    m_accepting = false;
    if (m_server.isListening())
        m_server.close(); // removes the socket file too, while the lock is still held
    const QList<QLocalSocket*> open = m_received.keys();
    for (QLocalSocket* socket : open)
        socket->abort();
    for (const auto& waiting : std::exchange(m_waiting, {}))
        if (waiting.first)
            waiting.first->abort();
}

void WindowServer::takeConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // The folder already keeps other users out; the peer's own id makes sure of it.
        if (!m_accepting || peerUserId(int(socket->socketDescriptor())) != qint64(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_received.insert(socket, {});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); });
        QTimer::singleShot(SenderPatienceMs, socket, [socket] { socket->abort(); });
        readFrom(socket);
    }
}

void WindowServer::readFrom(QLocalSocket* socket) {
    auto entry = m_received.find(socket);
    if (entry == m_received.end())
        return;
    entry->append(socket->readAll());
    QStringList paths;
    switch (HandOverMessage::decode(*entry, &paths)) {
    case HandOverMessage::Status::Incomplete:
        return;
    case HandOverMessage::Status::Invalid:
        socket->abort();
        return;
    case HandOverMessage::Status::Complete:
        m_received.erase(entry);
        if (m_receiver)
            deliver(socket, paths);
        else
            m_waiting.append({socket, paths});
        return;
    }
}

void WindowServer::deliver(QLocalSocket* socket, const QStringList& paths) {
    if (!m_accepting) {
        socket->abort();
        return;
    }
    m_receiver(paths);
    socket->write(HandOverMessage::Answer);
    socket->flush();
    socket->disconnectFromServer();
}

void WindowServer::forget(QLocalSocket* socket) {
    m_received.remove(socket);
    for (auto& waiting : m_waiting)
        if (waiting.first == socket)
            waiting.first = nullptr;
    socket->deleteLater();
}

} // namespace sundrask
