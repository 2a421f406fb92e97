#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace sundrask {

struct Timing {
    double milliseconds = 1e12; // the best of the runs
    double longestStallMs = 0;  // the worst of the runs
    qsizetype count = 0;        // what the best run produced
};

// Runs `work` three times, each after `prepare`, with a 1 ms timer armed: the longest gap between
// the timer's ticks is the longest time the event loop could not run.
inline Timing measureBestOfThree(const std::function<void()>& prepare,
                                 const std::function<qsizetype()>& work) {
    Timing best;
    for (int run = 0; run < 3; ++run) {
        prepare();
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        ticker.start();
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        const qsizetype count = work();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        longest = std::max(longest, sinceTick.nsecsElapsed());
        if (elapsed < best.milliseconds) {
            best.milliseconds = elapsed;
            best.count = count;
        }
        best.longestStallMs = std::max(best.longestStallMs, longest / 1e6);
    }
    return best;
}

} // namespace sundrask
