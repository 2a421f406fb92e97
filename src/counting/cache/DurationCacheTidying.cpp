#include "counting/cache/DurationCacheTidying.h"

#include "counting/cache/DurationDatabase.h"

#include <QCoreApplication>
#include <QHash>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace sundrask {

namespace {
using std::chrono::milliseconds;

// A step looks at this many rows: a few milliseconds of work.
constexpr int StepRows = 2000;
constexpr milliseconds StepInterval{10};
// How soon a step put off by a count, or by another copy's write, tries again.
constexpr milliseconds Retry{1000};

// What the window's thread and the tidying's thread share, under one mutex.
struct Tidying {
    std::mutex mutex;
    std::condition_variable wake;  // the worker's: work to do, a count over, the stop
    std::condition_variable ended; // the stop's: the worker has returned
    QHash<QString, qint64> due;    // the databases to tidy, and the day each is for
    int pauses = 0;
    bool running = false;  // the worker has not returned
    bool stopping = false; // until the worker has been joined
    std::thread worker;
    TidyingInterruption interruption;
};

// Never destroyed: a step that outlives the patience at the program's end goes on using it until
// the process ends.
Tidying& tidying() {
    static Tidying* const shared = new Tidying;
    return *shared;
}

void work(Tidying& t) {
    std::unique_lock lock(t.mutex);
    while (!t.stopping) {
        if (t.due.isEmpty() || t.pauses > 0) {
            t.wake.wait(lock);
            continue;
        }
        const QString path = t.due.constBegin().key();
        const qint64 today = t.due.constBegin().value();
        t.interruption.clear();
        lock.unlock();
        bool finished = false;
        DatabaseFileKey key;
        DatabaseOutcome outcome =
            tidyDurationRows(path, today, StepRows, finished, key, &t.interruption);
        // Damage no count has met yet; a count starting now meets it itself.
        if (outcome == DatabaseOutcome::NotOurs && !t.interruption.requested())
            replaceDatabase(path, key, today);
        lock.lock();
        milliseconds delay = StepInterval;
        if (outcome == DatabaseOutcome::Busy ||
            (outcome == DatabaseOutcome::NotOurs && t.interruption.requested())) {
            delay = Retry;
        } else if (outcome != DatabaseOutcome::Done || finished) {
            // Done, or gone or unusable now (the next count sees to it); a later day asked for
            // meanwhile is still due.
            if (t.due.value(path) == today)
                t.due.remove(path);
            continue;
        }
        t.wake.wait_for(lock, delay, [&t] { return t.stopping; });
    }
    t.running = false;
    t.ended.notify_all();
}

void stopAtExit() {
    stopDurationCacheTidying();
}
} // namespace

void tidyDurationCacheWhenIdle(const QString& databasePath, qint64 today) {
    if (!QCoreApplication::instance())
        return;
    Tidying& t = tidying();
    std::unique_lock lock(t.mutex);
    if (t.stopping) { // a stop ran out of patience: its step ends first
        lock.unlock();
        t.worker.join();
        lock.lock();
        t.stopping = false;
    }
    // Under way already: it goes on for the later day.
    t.due[databasePath] = qMax(today, t.due.value(databasePath));
    if (t.worker.joinable()) {
        t.wake.notify_all();
        return;
    }
    try {
        t.worker = std::thread(work, std::ref(t));
    } catch (const std::system_error&) { // no thread to be had: another time
        t.due.clear();
        return;
    }
    t.running = true;
    qAddPostRoutine(stopAtExit);
}

bool stopDurationCacheTidying(milliseconds patience) {
    Tidying& t = tidying();
    std::unique_lock lock(t.mutex);
    t.due.clear();
    if (!t.worker.joinable())
        return true;
    t.stopping = true;
    t.interruption.request();
    t.wake.notify_all();
    if (!t.ended.wait_for(lock, patience, [&t] { return !t.running; }))
        return false;
    lock.unlock();
    t.worker.join();
    lock.lock();
    t.stopping = false;
    return true;
}

TidyingPause::TidyingPause() {
    Tidying& t = tidying();
    const std::lock_guard lock(t.mutex);
    ++t.pauses;
    t.interruption.request();
}

TidyingPause::~TidyingPause() {
    Tidying& t = tidying();
    const std::lock_guard lock(t.mutex);
    if (--t.pauses == 0)
        t.wake.notify_all();
}

} // namespace sundrask
