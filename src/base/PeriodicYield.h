#pragma once

#include "base/StoppableWork.h"

#include <QElapsedTimer>

namespace sundrask {

// Lets pending window events run once at least 15 ms have passed since the last time, so a long
// loop (over a big folder, over the songs of a long list) keeps the window responsive without
// paying for a yield per item. Each yield is a letEventsRun(): the work stops there when it must.
class PeriodicYield {
public:
    PeriodicYield() { m_clock.start(); }

    bool isDue() const { return m_clock.elapsed() >= IntervalMs; }

    void yieldNow() {
        letEventsRun();
        m_clock.restart();
    }

    void yieldWhenDue() {
        if (isDue())
            yieldNow();
    }

private:
    static constexpr qint64 IntervalMs = 15;
    QElapsedTimer m_clock;
};

} // namespace sundrask
