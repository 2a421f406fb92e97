#pragma once

#include "app/single_window/ListeningSocket.h"
#include "app/single_window/SessionLock.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace sundrask {

// The running window's side of the session channel: it takes the paths that later starts send
// (only from processes of the same user) and hands them to the window. A sender's paths are
// taken only when the sender confirms them after the window said it is ready, so a sender that
// gave up (the window was frozen, or busy for longer than the sender waits) never has its paths
// added behind its back.
class WindowServer : public QObject {
    Q_OBJECT
public:
    explicit WindowServer(QObject* parent = nullptr);
    ~WindowServer() override;

    // Serves on `socket`, keeping the session lock for as long as it does. Should the socket
    // file be removed meanwhile (temporary-folder cleaners do that), the server listens anew at
    // the same place as soon as it notices.
    void serve(SessionLock lock, ListeningSocket socket);
    // The same with a socket made here; false, with the reason in `problem`, when it cannot be.
    bool listen(const QString& socketPath, SessionLock lock, QString* problem = nullptr);

    // The receiver must put the paths into the lists before it returns. Senders that came before
    // this call are answered now, in the order they came.
    using Receiver = std::function<void(const QStringList& paths)>;
    void startDelivering(Receiver receiver);

    // Closing: the server stops listening and settles every sender at once: paths already
    // confirmed are taken (before the lists are saved), every other sender is hung up on and
    // tries again, opening a window of its own once this one has gone.
    void stopAccepting();

    bool isListening() const { return m_accepting && m_socket.isValid(); }
    const QString& socketPath() const { return m_socket.path(); }

private:
    struct Sender;
    void takeConnections();
    void readFrom(Sender* sender);
    void answerReady(Sender* sender);
    void settle(Sender* sender);
    void take(Sender* sender);
    void forget(Sender* sender);
    void listenAgainWhenRemoved();
    void watchSocket();

    // Declared first, so it is let go of only after the socket file is removed: a window started
    // after that must find its own socket untouched.
    SessionLock m_lock;
    ListeningSocket m_socket;
    QSocketNotifier* m_incoming = nullptr;
    QFileSystemWatcher* m_folderWatch = nullptr;
    QTimer* m_socketCheck = nullptr;
    Receiver m_receiver;
    bool m_accepting = true;
    std::vector<std::unique_ptr<Sender>> m_senders;
};

} // namespace sundrask
