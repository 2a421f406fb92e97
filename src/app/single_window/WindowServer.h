#pragma once

#include "app/single_window/SessionLock.h"

#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLocalSocket;

namespace sundrask {

// The running window's side of the session channel: it takes the paths that later starts send
// (only from processes of the same user), hands them to the window and answers once the
// window has them, so the sender can end at once.
class WindowServer : public QObject {
    Q_OBJECT
public:
    explicit WindowServer(QObject* parent = nullptr);
    ~WindowServer() override;

    // Listens at `socketPath`, keeping the session lock for as long as it serves: with the lock
    // held, a socket found there was left by a copy that ended without cleaning up, and it is
    // removed. Anything else in its place (a file, a link, something of another user) is left
    // alone and the server does not listen; false, with the reason in `problem`.
    bool listen(const QString& socketPath, SessionLock lock, QString* problem = nullptr);

    // The receiver must put the paths into the lists before it returns: the sender is told
    // they are taken as soon as it has. Messages that came before this call are handed over
    // now, in the order they came.
    using Receiver = std::function<void(const QStringList& paths)>;
    void startDelivering(Receiver receiver);

    // Closing: the server stops listening, and every sender whose paths were not taken yet is
    // hung up on unanswered, so it tries again and opens a window of its own once this one has
    // gone. Paths are never answered and then lost with the closing window.
    void stopAccepting();

    bool isListening() const { return m_server.isListening(); }

private:
    void takeConnections();
    void readFrom(QLocalSocket* socket);
    void deliver(QLocalSocket* socket, const QStringList& paths);
    void forget(QLocalSocket* socket);

    // Declared first, so it is let go of only after the server has removed its socket: a
    // window started after that must find its own socket untouched.
    SessionLock m_lock;
    QLocalServer m_server;
    Receiver m_receiver;
    bool m_accepting = true;
    QHash<QLocalSocket*, QByteArray> m_received;
    QList<std::pair<QPointer<QLocalSocket>, QStringList>> m_waiting;
};

} // namespace sundrask
