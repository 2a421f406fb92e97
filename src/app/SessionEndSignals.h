#pragma once

#include <QObject>

class QSocketNotifier;

namespace sundrask {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, a "kill", Ctrl+C in a terminal) into a
// signal on the event loop, so the program can close its window the ordinary way and save what
// it remembers. The handler itself only writes the signal number into a pipe.
//
// One instance at a time; while it lives it owns those three signals, and it gives them back
// their previous handling when destroyed.
class SessionEndSignals : public QObject {
    Q_OBJECT
public:
    explicit SessionEndSignals(QObject* parent = nullptr);
    ~SessionEndSignals() override;

signals:
    void sessionEnding(int signalNumber);

private:
    void drainPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace sundrask
