#include "app/single_window/SessionChannel.h"

#include "app/single_window/DisplayServer.h"
#include "base/ErrorTrap.h"
#include "base/PrivateFolder.h"
#include "base/UserPrivateFolder.h"

#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>

namespace sundrask {

namespace {

// Fixed names in the shared temporary folder tried first: every start tries them in the same
// order, so two starts never settle on two folders.
constexpr int TemporaryFolderNames = 32;

} // namespace

SessionChannelPlace SessionChannelPlace::current() {
    QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    while (runtimeFolder.size() > 1 && runtimeFolder.endsWith(u'/'))
        runtimeFolder.chop(1);
    return {runtimeFolder, sundrask::temporaryFolder(),
            displayServerIdentity(qEnvironmentVariable("WAYLAND_DISPLAY"),
                                  qEnvironmentVariable("DISPLAY"), runtimeFolder)};
}

QString sessionChannelName(const QString& displayServers) {
    return QStringLiteral("sundrask-") +
           QString::fromLatin1(
               QCryptographicHash::hash(displayServers.toUtf8(), QCryptographicHash::Sha256)
                   .toHex()
                   .left(16));
}

std::optional<SessionChannel> SessionChannel::inRuntimeFolder(const SessionChannelPlace& place,
                                                              QString* problem) {
    if (place.runtimeFolder.isEmpty())
        return std::nullopt;
    const QString reason = privateFolderProblem(place.runtimeFolder);
    if (!reason.isEmpty()) {
        if (problem)
            *problem = reason;
        return std::nullopt;
    }
    return SessionChannel(place.runtimeFolder, sessionChannelName(place.displayServers));
}

std::optional<SessionChannel> SessionChannel::inTemporaryFolder(const SessionChannelPlace& place,
                                                                QString* problem) {
    const QString first = place.temporaryFolder + QStringLiteral("/sundrask-%1").arg(::geteuid());
    QString reason;
    for (int attempt = 0; attempt < TemporaryFolderNames; ++attempt) {
        const QString folder = attempt == 0 ? first : first + QStringLiteral("-%1").arg(attempt);
        const QString folderProblem = makePrivateFolder(folder).problem(folder);
        if (folderProblem.isEmpty())
            return SessionChannel(folder, sessionChannelName(place.displayServers));
        if (reason.isEmpty())
            reason = folderProblem;
    }
    // Someone else took every one of those names. The user's own folder there has a name nobody
    // can guess; later starts find it again by its owner (two first starts at one instant could
    // each settle on a folder of their own, which those fixed names rule out, so it comes last).
    try {
        return SessionChannel(userFolderInTemporaryFolder(place.temporaryFolder),
                              sessionChannelName(place.displayServers));
    } catch (const Failure& failure) {
        if (reason.isEmpty())
            reason = failure.description();
    }
    if (problem)
        *problem = reason;
    return std::nullopt;
}

} // namespace sundrask
