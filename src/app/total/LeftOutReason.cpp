/*
 * Explains in words why a path is not counted, ending a sentence that starts with the path. The
 * check runs from the cheapest to the costliest: empty bytes, then bytes that are not UTF-8, then
 * whether the path can be reached, then whether it is a folder, then its name. The first check
 * that applies gives the reason.
 */
#include "app/total/LeftOutReason.h"

#include "base/ErrorTrap.h"
#include "base/NativePath.h"
#include "collection/walk/FileAttributes.h"
#include "collection/walk/WildcardPattern.h"
#include "export/JsonText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace sundrask {

QString leftOutReason(UnusablePath::Reason reason) {
    switch (reason) {
    case UnusablePath::Reason::NameNotUtf8:
        // The program keeps every path as text: such a name could not be opened again.
        return QStringLiteral("has a name that is not valid UTF-8");
    case UnusablePath::Reason::PathTooLong:
        return QStringLiteral("has a path too long to open");
    }
    // Reached only for a value outside the two named reasons, which gets an empty reason.
    return {};
}

QString leftOutReason(const QByteArray& given, const QString& absolute) {
    if (given.isEmpty())
        return QStringLiteral("is an empty path");
    if (!isValidUtf8(given))
        return leftOutReason(UnusablePath::Reason::NameNotUtf8);
    // When no native form can be made, stat is not called and errno is not read; the path is
    // reported as not existing.
    const std::optional<QByteArray> native = nativePath(absolute);
    struct stat status {};
    if (!native || ::stat(native->constData(), &status) != 0) {
        // A missing entry and a path component that is not a folder both read as "does not exist".
        // Any other failure gives the system's error text.
        if (!native || errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("does not exist");
        return QStringLiteral("cannot be reached (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISDIR(status.st_mode)) {
        int attributes = 0;
        // If the attributes cannot be read they stay 0, and the folder is then reported as a
        // system folder rather than a hidden one.
        try {
            attributes = fileAttributes(absolute);
        } catch (const Failure&) {
        }
        return attributes & FileAttribute::Hidden ? QStringLiteral("is a hidden folder")
                                                  : QStringLiteral("is a system folder");
    }
    // Built once and matched against the last path segment only. A name ending in .mp3 that was
    // still left out must be something other than a regular file.
    static const WildcardPattern mp3(QStringLiteral("*.mp3"));
    if (mp3.matches(absolute.section(u'/', -1)))
        return QStringLiteral("is not a regular file");
    return QStringLiteral("is neither an MP3 file nor a folder");
}

} // namespace sundrask
