#include "app/single_window/SessionChannel.h"

#include "base/ErrorTrap.h"
#include "base/PrivateFolder.h"
#include "base/UserPrivateFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {

// A socket path must fit sockaddr_un (108 bytes); long display names are shortened to a hash.
constexpr qsizetype LongestDisplayPart = 40;

QString displayPart(QString display) {
    static const QRegularExpression screenSuffix(QStringLiteral(":(\\d+)\\.\\d+$"));
    display.replace(screenSuffix, QStringLiteral(":\\1"));
    QString part;
    for (const QChar c : display)
        part += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'_' || c == u'-'
                    ? c
                    : u'_';
    if (part.size() > LongestDisplayPart)
        part = QString::fromLatin1(
            QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256)
                .toHex()
                .left(24));
    return part;
}

} // namespace

SessionChannelPlace SessionChannelPlace::current() {
    QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    while (runtimeFolder.size() > 1 && runtimeFolder.endsWith(u'/'))
        runtimeFolder.chop(1);
    return {runtimeFolder, QString(), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("DISPLAY")};
}

QString sessionChannelName(const QString& waylandDisplay, const QString& x11Display) {
    QString name = QStringLiteral("sundrask");
    if (!waylandDisplay.isEmpty())
        name += u'-' + displayPart(waylandDisplay);
    if (!x11Display.isEmpty())
        name += QStringLiteral("-x") + displayPart(x11Display);
    return name;
}

SessionChannel SessionChannel::locate(const SessionChannelPlace& place, QStringList* warnings) {
    const QString name = sessionChannelName(place.waylandDisplay, place.x11Display);
    if (!place.runtimeFolder.isEmpty()) {
        const QString problem = privateFolderProblem(place.runtimeFolder);
        if (problem.isEmpty())
            return SessionChannel(place.runtimeFolder, name);
        if (warnings)
            warnings->append(QStringLiteral("XDG_RUNTIME_DIR is not used: ") + problem);
    }
    // The temporary folder is looked into only when it is needed.
    const QString fallbackFolder =
        place.fallbackFolder.isEmpty() ? userFolderInTemporaryFolder() : place.fallbackFolder;
    const PrivateFolder fallback = makePrivateFolder(fallbackFolder);
    if (!fallback.isPrivate())
        throw Failure(fallback.problem(fallbackFolder));
    return SessionChannel(fallbackFolder, name);
}

} // namespace sundrask
