#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace sundrask {

// From its making on, a timer due every millisecond: the longest gap between two of its ticks
// is the longest time the event loop could not run.
class LongestStall {
public:
    LongestStall() {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
        m_sinceTick.start();
        m_ticker.start();
    }

    // The longest gap so far, the one still open included.
    double milliseconds() {
        tick();
        return m_longestNs / 1e6;
    }

private:
    void tick() {
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

} // namespace sundrask
