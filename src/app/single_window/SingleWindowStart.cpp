#include "app/single_window/SingleWindowStart.h"

#include "app/single_window/HandOverClient.h"
#include "base/ErrorTrap.h"

#include <chrono>
#include <optional>
#include <thread>

namespace sundrask {

SingleWindowStart claimSingleWindow(const SessionChannelPlace& place, const QStringList& paths,
                                    QDeadlineTimer deadline) {
    SingleWindowStart start;
    const auto alone = [&](const QString& reason) {
        start.role = SingleWindowStart::Role::OpenWindow;
        start.socketPath.clear();
        start.warnings.append(reason + QStringLiteral("; this window cannot take the files "
                                                      "and folders of later starts"));
        return std::move(start);
    };

    std::optional<SessionChannel> found;
    try {
        found = SessionChannel::locate(place, &start.warnings);
    } catch (const Failure& failure) {
        return alone(failure.description());
    }
    const SessionChannel& channel = *found;
    for (;;) {
        QString problem;
        switch (start.lock.tryTake(channel.lockPath(), &problem)) {
        case SessionLock::Outcome::Taken:
            start.role = SingleWindowStart::Role::OpenWindow;
            start.socketPath = channel.socketPath();
            return start;
        case SessionLock::Outcome::Failed:
            return alone(problem);
        case SessionLock::Outcome::HeldByAnother:
            break;
        }
        const HandOverResult result =
            handOverToRunningWindow(channel.socketPath(), paths, deadline);
        switch (result.outcome) {
        case HandOverResult::Outcome::Delivered:
            start.role = SingleWindowStart::Role::HandedOver;
            return start;
        case HandOverResult::Outcome::Refused:
            start.role = SingleWindowStart::Role::Failed;
            start.failure = result.reason;
            return start;
        case HandOverResult::Outcome::TimedOut:
            start.role = SingleWindowStart::Role::Failed;
            start.failure = QStringLiteral("the running Sundrask window did not answer");
            return start;
        case HandOverResult::Outcome::NotReached:
        case HandOverResult::Outcome::Dropped:
            break;
        }
        if (deadline.hasExpired()) {
            start.role = SingleWindowStart::Role::Failed;
            start.failure = QStringLiteral("the running Sundrask window did not answer");
            return start;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace sundrask
