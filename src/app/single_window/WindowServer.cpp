#include "app/single_window/WindowServer.h"

#include "app/single_window/HandOverMessage.h"
#include "app/single_window/PeerCredentials.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace sundrask {

namespace {
// A sender that has not finished by then is hung up on (or settled, once it was answered).
constexpr int SenderPatienceMs = 10000;
// How often the socket file is looked for besides the notices of its folder, which some file
// systems do not give.
constexpr int SocketCheckMs = 10000;
} // namespace

struct WindowServer::Sender {
    enum class State {
        Receiving, // the paths are still coming
        Waiting,   // all there; the window does not take paths yet
        Answered,  // told the window is ready; waiting for the confirmation
    };
    LocalSocket::Descriptor fd;
    QSocketNotifier* notifier = nullptr; // children of the server
    QTimer* patience = nullptr;
    QByteArray received;
    QStringList paths;
    State state = State::Receiving;
};

WindowServer::WindowServer(QObject* parent) : QObject(parent) {}

WindowServer::~WindowServer() {
    // Too late to hand anything to the window, which may be gone already.
    m_receiver = nullptr;
    stopAccepting();
    m_socket.removeFile();
}

bool WindowServer::listen(const QString& socketPath, SessionLock lock, QString* problem) {
    ListeningSocket socket = ListeningSocket::open(socketPath, problem);
    if (!socket.isValid())
        return false;
    serve(std::move(lock), std::move(socket));
    return true;
}

void WindowServer::serve(SessionLock lock, ListeningSocket socket) {
    m_lock = std::move(lock);
    m_socket = std::move(socket);
    m_accepting = true;
    watchSocket();
    m_folderWatch = new QFileSystemWatcher({QFileInfo(m_socket.path()).path()}, this);
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, this,
            &WindowServer::listenAgainWhenRemoved);
    m_socketCheck = new QTimer(this);
    connect(m_socketCheck, &QTimer::timeout, this, &WindowServer::listenAgainWhenRemoved);
    m_socketCheck->start(SocketCheckMs);
}

void WindowServer::watchSocket() {
    delete m_incoming;
    m_incoming = new QSocketNotifier(qintptr(m_socket.descriptor()), QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &WindowServer::takeConnections);
}

void WindowServer::listenAgainWhenRemoved() {
    if (!m_accepting || m_socket.isInPlace())
        return;
    // The lock file may have gone with the socket; a lock on a removed file keeps nobody out.
    if (!m_lock.isInPlace()) {
        SessionLock renewed;
        if (renewed.tryTake(m_lock.path()) == SessionLock::Outcome::Taken)
            m_lock = std::move(renewed);
    }
    QString problem;
    ListeningSocket renewed = ListeningSocket::open(m_socket.path(), &problem);
    if (!renewed.isValid()) {
        qWarning("Later starts cannot reach this window: %s", qPrintable(problem));
        return;
    }
    m_socket = std::move(renewed);
    watchSocket();
}

void WindowServer::startDelivering(Receiver receiver) {
    m_receiver = std::move(receiver);
    for (const auto& sender : m_senders)
        if (sender->state == Sender::State::Waiting)
            answerReady(sender.get());
}

void WindowServer::stopAccepting() {
    if (!m_accepting)
        return;
    m_accepting = false;
    delete m_incoming;
    m_incoming = nullptr;
    m_socket.stopListening();
    while (!m_senders.empty())
        settle(m_senders.front().get());
}

void WindowServer::takeConnections() {
    for (;;) {
        const int fd =
            ::accept4(m_socket.descriptor(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto sender = std::make_unique<Sender>();
        sender->fd.reset(fd);
        // The folder already keeps other users out; the peer's own id makes sure of it.
        if (!m_accepting || peerCredentials(fd).userId != qint64(::geteuid()))
            continue;
        Sender* raw = sender.get();
        sender->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(sender->notifier, &QSocketNotifier::activated, this,
                [this, raw] { readFrom(raw); });
        sender->patience = new QTimer(this);
        sender->patience->setSingleShot(true);
        connect(sender->patience, &QTimer::timeout, this, [this, raw] { settle(raw); });
        sender->patience->start(SenderPatienceMs);
        m_senders.push_back(std::move(sender));
        readFrom(raw);
    }
}

void WindowServer::readFrom(Sender* sender) {
    bool ended = false;
    QByteArray fresh;
    for (;;) {
        char buffer[65536];
        const ssize_t got = ::recv(sender->fd.get(), buffer, sizeof(buffer), 0);
        if (got > 0) {
            fresh.append(buffer, got);
            if (sender->received.size() + fresh.size() > HandOverMessage::LargestMessage + 1)
                break;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ended = got == 0 || errno != EAGAIN;
        break;
    }
    switch (sender->state) {
    case Sender::State::Receiving:
        sender->received.append(fresh);
        switch (HandOverMessage::decode(sender->received, &sender->paths)) {
        case HandOverMessage::Status::Incomplete:
            if (ended)
                forget(sender);
            return;
        case HandOverMessage::Status::Invalid:
            forget(sender);
            return;
        case HandOverMessage::Status::Complete:
            if (ended)
                return forget(sender); // gave up before the answer
            sender->state = Sender::State::Waiting;
            if (m_receiver)
                answerReady(sender);
            return;
        }
        return;
    case Sender::State::Waiting:
        // Nothing may come before the answer: the sender gave up or speaks out of turn.
        if (ended || !fresh.isEmpty())
            forget(sender);
        return;
    case Sender::State::Answered:
        if (fresh.startsWith(HandOverMessage::Confirm))
            take(sender);
        else if (ended || !fresh.isEmpty())
            forget(sender);
        return;
    }
}

void WindowServer::answerReady(Sender* sender) {
    const qsizetype size = qsizetype(sizeof(HandOverMessage::Ready) - 1);
    if (!m_accepting ||
        ::send(sender->fd.get(), HandOverMessage::Ready, size_t(size), MSG_NOSIGNAL) != size)
        return forget(sender);
    sender->state = Sender::State::Answered;
}

void WindowServer::settle(Sender* sender) {
    if (sender->state != Sender::State::Answered || !m_receiver)
        return forget(sender);
    // From here on a confirmation can no longer be sent (the sender's send fails and it says
    // nothing was handed over); one sent before is in the queue and decides.
    ::shutdown(sender->fd.get(), SHUT_RD);
    char byte = 0;
    if (::recv(sender->fd.get(), &byte, 1, 0) == 1 && byte == HandOverMessage::Confirm[0])
        take(sender);
    else
        forget(sender);
}

void WindowServer::take(Sender* sender) {
    const QStringList paths = std::move(sender->paths);
    forget(sender);
    if (m_receiver)
        m_receiver(paths);
}

void WindowServer::forget(Sender* sender) {
    const auto found = std::find_if(m_senders.begin(), m_senders.end(),
                                    [sender](const auto& owned) { return owned.get() == sender; });
    if (found == m_senders.end())
        return;
    const std::unique_ptr<Sender> gone = std::move(*found);
    m_senders.erase(found);
    // Deleted later: this may run from the sender's own notifier or timer.
    gone->notifier->setEnabled(false);
    gone->notifier->deleteLater();
    gone->patience->stop();
    gone->patience->deleteLater();
    // Closed now: the sender learns at once.
}

} // namespace sundrask
