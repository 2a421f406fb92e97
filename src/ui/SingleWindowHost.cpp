/*
 * Bridges the window server to the window. Paths from later starts are sorted, appended to the
 * state, followed by one queued rebuild, and the window is raised. A close event stops the server
 * accepting new starts. The host is parented to the window.
 */
#include "ui/SingleWindowHost.h"

#include "app/OpenedPaths.h"
#include "app/single_window/WindowServer.h"
#include "collection/ListResolution.h"

#include <QEvent>
#include <QWidget>

namespace sundrask {

SingleWindowHost::SingleWindowHost(QWidget& window, MainWindowState& state, Platform& platform,
                                   WindowServer& server)
    : QObject(&window), m_window(window), m_state(state), m_platform(platform), m_server(server) {
    m_window.installEventFilter(this);
    // Delivery starts here, so paths waiting since start-up arrive only after the lists were
    // restored.
    m_server.startDelivering([this](const QStringList& paths) { take(paths); });
}

bool SingleWindowHost::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the window's own close handler saves the lists.
    if (watched == &m_window && event->type() == QEvent::Close)
        m_server.stopAccepting();
    return QObject::eventFilter(watched, event);
}

void SingleWindowHost::take(const QStringList& paths) {
    const OpenedPaths opened = sortOpenedPaths(paths);
    appendOpenedPaths(m_state, opened);
    // Queued onto the window, so the rebuild runs from the event loop after take returns; nothing
    // is rebuilt when no path was usable.
    if (!opened.isEmpty())
        QMetaObject::invokeMethod(
            &m_window, [this] { rebuildResolvedList(m_state, m_platform); }, Qt::QueuedConnection);
    bringToFront();
}

void SingleWindowHost::bringToFront() {
    // Clears only the minimized flag and keeps any other state, such as maximized.
    m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

} // namespace sundrask
