#pragma once

#include <utility>

namespace sundrask {

// Long commands let window events run, and what runs meanwhile can make the rest of their work
// pointless: a newer rebuild of the resolved list overtakes every older one still running (it
// will leave the list as the lists stand by the time it finishes), and closing the window ends
// every command. A long command runs its work through runStoppable; letEventsRun() is where the
// work notices that it must stop, and it stops there by throwing WorkStopped back to its
// runStoppable, which leaves every later step of the work undone.
//
// One thread, so no locking: a handler that runs inside letEventsRun() runs outside every work
// of the handler it interrupted, and whatever work it starts is its own.

// Not a std::exception, so that no error trap takes it for a failure to report.
struct WorkStopped {};

enum class WorkKind {
    Rebuild, // the rebuild of the resolved list: overtaken by any newer rebuild
    Command, // any other long command: stopped only by the program ending
};

class StoppableWork {
public:
    explicit StoppableWork(WorkKind kind);
    ~StoppableWork();
    StoppableWork(const StoppableWork&) = delete;
    StoppableWork& operator=(const StoppableWork&) = delete;

    // The program is ending, or a newer rebuild has overtaken this one.
    bool mustStop() const;

private:
    friend class OutsideAnyWork;
    WorkKind m_kind;
    bool m_overtaken = false;
    StoppableWork* m_enclosing; // the work this one runs inside, in the same handler
};

// Runs `body` as one work; false when the work was stopped half-way.
template <class Body> bool runStoppable(WorkKind kind, Body&& body) {
    StoppableWork work(kind);
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const WorkStopped&) {
        return false;
    }
}

// Lets pending window events run, then throws WorkStopped when the work running here must stop.
// Outside any work it only lets the events run.
void letEventsRun();

// While one lives, the handlers that run (in a local event loop, a modal dialog) run outside the
// current work, as they do inside letEventsRun().
class OutsideAnyWork {
public:
    OutsideAnyWork();
    ~OutsideAnyWork();
    OutsideAnyWork(const OutsideAnyWork&) = delete;
    OutsideAnyWork& operator=(const OutsideAnyWork&) = delete;

private:
    StoppableWork* m_suspended;
};

// A rebuild of the resolved list has been promised (RebuildPromise) or has started and neither
// finished nor been overtaken: the resolved list is not yet the resolution of the lists.
bool rebuildUnderWay();

// A rebuild that will run later from the event loop (the first one, once the window is shown)
// counts as under way from the moment it is promised, so a command that waits for rebuilds waits
// for it too. The promise ends when the rebuild begins (keep()) or when the promise is destroyed.
class RebuildPromise {
public:
    RebuildPromise();
    ~RebuildPromise();
    RebuildPromise(const RebuildPromise&) = delete;
    RebuildPromise& operator=(const RebuildPromise&) = delete;

    void keep();

private:
    bool m_kept = false;
};

// The program is ending: from now on every work stops at its next letEventsRun().
void endAllWork();
bool allWorkEnding();
// For tests, which end the work and then go on in the same process.
void resumeWorkAfterEnd();

} // namespace sundrask
