#include "base/OffWindowThread.h"

#include "base/StoppableWork.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace sundrask {

namespace {
// Tickets handed out in call order; a work runs when its ticket is served.
struct OffThreadTurns {
    std::mutex mutex;
    std::condition_variable served;
    quint64 nextTicket = 0;
    quint64 nowServing = 0;
};
OffThreadTurns offThreadTurns;

// Runs `work` in its ticket's turn; what it throws goes into `failure`.
void runInTurn(quint64 ticket, const std::function<void()>& work, std::exception_ptr& failure) {
    OffThreadTurns& turns = offThreadTurns;
    std::unique_lock lock(turns.mutex);
    turns.served.wait(lock, [&] { return turns.nowServing == ticket; });
    lock.unlock();
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    ++turns.nowServing;
    lock.unlock();
    turns.served.notify_all();
}
} // namespace

void runOffWindowThread(const std::function<void()>& work) {
    quint64 ticket = 0;
    {
        const std::lock_guard lock(offThreadTurns.mutex);
        ticket = offThreadTurns.nextTicket++;
    }
    QObject wakeUp; // a posted call to it ends this thread's wait for events
    std::atomic<bool> finished = false;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            runInTurn(ticket, work, failure);
            finished = true;
            QMetaObject::invokeMethod(
                &wakeUp, [] {}, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work runs here, in its turn all the same (the works before
        // it run on threads of their own, so they end without this one).
        runInTurn(ticket, work, failure);
        finished = true;
    }
    {
        OutsideAnyWork handlers;
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (worker.joinable())
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
    letEventsRun(); // stops here when the work must stop
}

} // namespace sundrask
