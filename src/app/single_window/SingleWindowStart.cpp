/*
 * Settles the role of a start by trying one channel after another. `claimChannel` loops on a
 * single channel: it takes the lock and socket when they are free, or else hands the paths to
 * their holder, retrying every 50 ms until the deadline. `claimSingleWindow` tries the runtime
 * folder's channel, then the temporary folder's. When neither can hold a channel, it opens a
 * window with no socket. The filled `SingleWindowStart` carries the lock and listening socket into
 * the new window, or the failure and the warnings.
 */
#include "app/single_window/SingleWindowStart.h"

#include "app/single_window/HandOverClient.h"

#include <chrono>
#include <optional>
#include <thread>

namespace sundrask {

namespace {

using namespace std::chrono_literals;

// A window that holds the lock but has no socket file is one that just removed it while
// closing, or one whose socket a cleaner removed, which it notices and replaces at once. Past
// this, it is neither.
constexpr auto MissingSocketPatience = 2s;

// Done ends the search with `start` filled in; TryElsewhere sends the caller on to the next
// folder.
enum class Claim { Done, TryElsewhere };

// The lock and the socket of one channel, or the hand-over to the window that holds them.
// TryElsewhere, with the reason in `problem`, when the channel's folder cannot hold them.
Claim claimChannel(const SessionChannel& channel, const QStringList& paths,
                   const QDeadlineTimer& deadline, SingleWindowStart& start, QString& problem) {
    using Role = SingleWindowStart::Role;
    start.socketPath = channel.socketPath();
    // Set at the first NoSocket answer and cleared when a socket answers again, so only an
    // unbroken run of missing sockets counts against MissingSocketPatience.
    std::optional<QDeadlineTimer> socketMissingSince;
    for (;;) {
        switch (start.lock.tryTake(channel.lockPath(), &problem)) {
        case SessionLock::Outcome::Taken:
            start.socket = ListeningSocket::open(channel.socketPath(), &problem);
            if (!start.socket.isValid()) {
                // A lock without a socket would keep later starts waiting on a window they cannot
                // reach, so it is let go before the other folder is tried.
                start.lock.release();
                return Claim::TryElsewhere;
            }
            start.role = Role::OpenWindow;
            return Claim::Done;
        case SessionLock::Outcome::Failed:
            return Claim::TryElsewhere;
        case SessionLock::Outcome::HeldByAnother:
            // Another process holds the lock, so control falls through to the hand-over.
            break;
        }
        const HandOverResult result =
            handOverToRunningWindow(channel.socketPath(), paths, deadline);
        switch (result.outcome) {
        case HandOverResult::Outcome::Delivered:
            start.role = Role::HandedOver;
            return Claim::Done;
        // Refused and TimedOut end the start at once, with no further try.
        case HandOverResult::Outcome::Refused:
            start.role = Role::Failed;
            start.failure = result.reason;
            return Claim::Done;
        case HandOverResult::Outcome::TimedOut:
            start.role = Role::Failed;
            start.failure = QStringLiteral("the running Sundrask window did not answer");
            return Claim::Done;
        case HandOverResult::Outcome::NoSocket:
            // The first sighting starts a 2-second clock; with the 50 ms pause each round, that is
            // at most about 40 rounds before the holder is reported as not listening.
            if (!socketMissingSince)
                socketMissingSince = QDeadlineTimer(MissingSocketPatience);
            if (socketMissingSince->hasExpired()) {
                start.role = Role::Failed;
                start.failure = QStringLiteral("the running Sundrask window (it holds %1) does "
                                               "not listen on %2")
                                    .arg(channel.lockPath(), channel.socketPath());
                return Claim::Done;
            }
            break;
        case HandOverResult::Outcome::NotReached:
        case HandOverResult::Outcome::Dropped:
            // A socket exists but did not take the paths, so the holder is taken to be starting or
            // closing: the missing-socket clock restarts and the loop tries again.
            socketMissingSince.reset();
            break;
        }
        // Checked only after a full round, so even a deadline that has already passed gets one try
        // at the lock and one hand-over.
        if (deadline.hasExpired()) {
            start.role = Role::Failed;
            start.failure = QStringLiteral("the running Sundrask window did not answer");
            return Claim::Done;
        }
        // The pause keeps the loop from spinning while the holder starts up or closes.
        std::this_thread::sleep_for(50ms);
    }
}

} // namespace

SingleWindowStart claimSingleWindow(const SessionChannelPlace& place, const QStringList& paths,
                                    QDeadlineTimer deadline) {
    SingleWindowStart start;
    QString problem;
    // A missing or failed runtime channel falls through to the temporary folder. `problem` is
    // empty when XDG_RUNTIME_DIR is unset, so no warning is added then.
    if (const auto channel = SessionChannel::inRuntimeFolder(place, &problem))
        if (claimChannel(*channel, paths, deadline, start, problem) == Claim::Done)
            return start;
    if (!problem.isEmpty())
        start.warnings.append(QStringLiteral("XDG_RUNTIME_DIR is not used: ") + problem);
    // Cleared so that the temporary folder's reason is not joined to the runtime folder's.
    problem.clear();
    if (const auto channel = SessionChannel::inTemporaryFolder(place, &problem))
        if (claimChannel(*channel, paths, deadline, start, problem) == Claim::Done)
            return start;
    // Neither folder could hold a channel: the window opens anyway, and socketPath is cleared
    // because nothing listens there.
    start.role = SingleWindowStart::Role::OpenWindow;
    start.socketPath.clear();
    start.warnings.append(problem + QStringLiteral("; this window cannot take the files and "
                                                   "folders of later starts"));
    return start;
}

} // namespace sundrask
