#include "app/single_window/SessionChannel.h"

#include "base/ErrorTrap.h"
#include "counting/batch/WorkingFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

QString makePrivateFolder(const QString& folder) {
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QStringLiteral("%1 cannot be made: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return privateFolderProblem(folder);
}

} // namespace

SessionChannelPlace SessionChannelPlace::current() {
    QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    while (runtimeFolder.size() > 1 && runtimeFolder.endsWith(u'/'))
        runtimeFolder.chop(1);
    return {runtimeFolder, WorkingFiles::userFolder(), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("DISPLAY")};
}

QString privateFolderProblem(const QString& folder) {
    if (!folder.startsWith(u'/'))
        return QStringLiteral("%1 is not an absolute path").arg(folder);
    // lstat: a link in the folder's place could point anywhere, so it is refused, not followed.
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    if (info.st_mode & 077)
        return QStringLiteral("%1 is open to other users").arg(folder);
    return {};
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
    const QString problem = makePrivateFolder(place.fallbackFolder);
    if (!problem.isEmpty())
        throw Failure(problem);
    return SessionChannel(place.fallbackFolder, name);
}
