#pragma once

#include <QObject>

class QWidget;

namespace sundrask {

class MainWindowState;
class Platform;
class WindowServer;

// The window's side of "one window per session": the paths of a later start go into the lists
// the way a drop's do (appended at once, then one rebuild run from the event loop, so it can
// come in the middle of any command that lets window events run), and the window comes to the
// front. Once the window starts closing, later starts are no longer answered: they wait and
// open a window of their own, so no path is taken and then lost with this one.
class SingleWindowHost : public QObject {
    Q_OBJECT
public:
    SingleWindowHost(QWidget& window, MainWindowState& state, Platform& platform,
                     WindowServer& server);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(const QStringList& paths);
    void bringToFront();

    QWidget& m_window;
    MainWindowState& m_state;
    Platform& m_platform;
    WindowServer& m_server;
};

} // namespace sundrask
