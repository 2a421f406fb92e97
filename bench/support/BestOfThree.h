#pragma once

#include "support/LongestStall.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

namespace sundrask {

struct Timing {
    double milliseconds = 1e12; // the best of the runs
    // The least processor time a run took, its children's (a `find`) included: on a machine
    // busy with other work it tells more than the clock.
    double cpuMilliseconds = 1e12;
    double longestStallMs = 0; // the worst of the runs
    qsizetype count = 0;       // what the best run produced
};

// The processor time this process and its waited-for children have used so far.
inline double cpuMillisecondsSoFar() {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval& time : {usage.ru_utime, usage.ru_stime})
            total += time.tv_sec * 1e3 + time.tv_usec / 1e3;
    }
    return total;
}

// Runs `work` three times, each after `prepare`, with a 1 ms timer armed: the longest gap between
// the timer's ticks is the longest time the event loop could not run.
inline Timing measureBestOfThree(const std::function<void()>& prepare,
                                 const std::function<qsizetype()>& work) {
    Timing best;
    for (int run = 0; run < 3; ++run) {
        prepare();
        QElapsedTimer clock;
        const double cpuBefore = cpuMillisecondsSoFar();
        clock.start();
        LongestStall stall;
        const qsizetype count = work();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        const double cpu = cpuMillisecondsSoFar() - cpuBefore;
        if (elapsed < best.milliseconds) {
            best.milliseconds = elapsed;
            best.count = count;
        }
        best.cpuMilliseconds = std::min(best.cpuMilliseconds, cpu);
        best.longestStallMs = std::max(best.longestStallMs, stall.milliseconds());
    }
    return best;
}

} // namespace sundrask
