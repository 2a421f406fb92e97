#include "support/EventPasses.h"

#include <QCoreApplication>

#include <memory>

namespace sundrask {

namespace {
// A posted call runs at the next processing of pending events, and one it posts in turn at the
// processing after that: a zero timer may skip processings.
void atNextPass(const std::function<void()>& call) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::QueuedConnection);
}
} // namespace

void atEventPass(int n, const std::function<void()>& action) {
    atNextPass([n, action] {
        if (n <= 1)
            action();
        else
            atEventPass(n - 1, action);
    });
}

namespace {
struct PassCounter {
    int passes = 0;
    bool running = true;
};

void countPasses(const std::shared_ptr<PassCounter>& counter) {
    atNextPass([counter] {
        if (!counter->running)
            return;
        ++counter->passes;
        countPasses(counter);
    });
}
} // namespace

int eventPassesOf(const std::function<void()>& work) {
    const auto counter = std::make_shared<PassCounter>();
    countPasses(counter);
    work();
    counter->running = false;
    QCoreApplication::processEvents(); // the last pending step sees the end
    return counter->passes;
}

} // namespace sundrask
