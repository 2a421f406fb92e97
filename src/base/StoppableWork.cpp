/*
 * Keeps one-thread, file-level state: each StoppableWork becomes the current work until destroyed,
 * and a new rebuild marks every older running one overtaken. letEventsRun checks the current work
 * after events ran; promises and the ending flag feed rebuildUnderWay.
 */
#include "base/StoppableWork.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

namespace sundrask {

namespace {
StoppableWork* currentWork = nullptr;        // innermost work of the running handler
std::vector<StoppableWork*> runningRebuilds; // oldest first, across all handlers
bool ending = false;
int promisedRebuilds = 0;
} // namespace

StoppableWork::StoppableWork(WorkKind kind) : m_kind(kind), m_enclosing(currentWork) {
    if (m_kind == WorkKind::Rebuild) {
        // Rebuilds A then B: A is marked here, so only B's mustStop stays false.
        for (StoppableWork* older : runningRebuilds)
            older->m_overtaken = true;
        runningRebuilds.push_back(this);
    }
    currentWork = this;
}

StoppableWork::~StoppableWork() {
    // Assumes works end in reverse order of their start, as the scope in runStoppable gives.
    currentWork = m_enclosing;
    if (m_kind == WorkKind::Rebuild)
        std::erase(runningRebuilds, this);
}

bool StoppableWork::mustStop() const {
    return ending || m_overtaken;
}

OutsideAnyWork::OutsideAnyWork() : m_suspended(std::exchange(currentWork, nullptr)) {}

OutsideAnyWork::~OutsideAnyWork() {
    currentWork = m_suspended;
}

void letEventsRun() {
    {
        OutsideAnyWork handlers;
        QCoreApplication::processEvents();
    }
    // Checked after currentWork is restored, so the interrupted work decides, not a handler's.
    if (currentWork && currentWork->mustStop())
        throw WorkStopped{};
}

RebuildPromise::RebuildPromise() {
    ++promisedRebuilds;
}

RebuildPromise::~RebuildPromise() {
    keep();
}

void RebuildPromise::keep() {
    // The exchange makes keep() count once: the destructor after an explicit keep() does not
    // decrement again.
    if (!std::exchange(m_kept, true))
        --promisedRebuilds;
}

bool rebuildUnderWay() {
    return promisedRebuilds > 0 ||
           std::any_of(runningRebuilds.begin(), runningRebuilds.end(),
                       [](const StoppableWork* rebuild) { return !rebuild->mustStop(); });
}

void endAllWork() {
    ending = true;
}

bool allWorkEnding() {
    return ending;
}

void resumeWorkAfterEnd() {
    ending = false;
}

} // namespace sundrask
