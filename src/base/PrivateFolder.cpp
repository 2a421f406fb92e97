/*
 * Decides whether a folder is private. The path must be absolute and free of NUL, and then judge
 * reads its status with stat or lstat, depending on FolderLink. It checks the kind, then the
 * owner, then the group and other bits, and returns the first verdict that fails.
 * makePrivateFolder first tries mkdir with owner-only mode, lets an existing entry through, and
 * may strip the extra bits with chmod. problem turns a verdict into a message.
 */
#include "base/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
using Verdict = PrivateFolder::Verdict;

bool usablePath(const QString& folder) {
    return folder.startsWith(u'/') && !folder.contains(QChar(0));
}

PrivateFolder judge(const QByteArray& name, FolderLink link, OthersAccess others) {
    struct stat info {};
    const int status = link == FolderLink::Followed ? ::stat(name.constData(), &info)
                                                    : ::lstat(name.constData(), &info);
    // errno is taken at once so that problem() can report it.
    if (status != 0)
        return {Verdict::Unreadable, errno};
    if (!S_ISDIR(info.st_mode))
        return {Verdict::NotFolder};
    // The owner must be the effective user.
    if (info.st_uid != ::geteuid())
        return {Verdict::OtherOwner};
    if (info.st_mode & 077) {
        // Example: mode 0755 becomes 0700 under TakenAway. Under Refused, or when chmod fails, the
        // verdict is OpenToOthers.
        if (others == OthersAccess::Refused || ::chmod(name.constData(), info.st_mode & 0700) != 0)
            return {Verdict::OpenToOthers};
    }
    return {Verdict::Private};
}
} // namespace

QString PrivateFolder::problem(const QString& folder) const {
    switch (verdict) {
    case Verdict::Private:
        return {};
    case Verdict::NotAbsolute:
        return QStringLiteral("%1 is not an absolute path").arg(folder);
    case Verdict::NotMade:
        return QStringLiteral("%1 cannot be made: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
    case Verdict::Unreadable:
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(error)));
    case Verdict::NotFolder:
        return QStringLiteral("%1 is not a folder").arg(folder);
    case Verdict::OtherOwner:
        return QStringLiteral("%1 belongs to another user").arg(folder);
    case Verdict::OpenToOthers:
        return QStringLiteral("%1 is open to other users").arg(folder);
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

PrivateFolder checkPrivateFolder(const QString& folder, FolderLink link) {
    if (!usablePath(folder))
        return {Verdict::NotAbsolute};
    return judge(QFile::encodeName(folder), link, OthersAccess::Refused);
}

QString privateFolderProblem(const QString& folder) {
    return checkPrivateFolder(folder).problem(folder);
}

PrivateFolder makePrivateFolder(const QString& folder, FolderLink link, OthersAccess others) {
    if (!usablePath(folder))
        return {Verdict::NotAbsolute};
    const QByteArray name = QFile::encodeName(folder);
    // With EEXIST, an entry that is already there goes on to judge, which still refuses it if it
    // is not a suitable folder.
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {Verdict::NotMade, errno};
    return judge(name, link, others);
}

} // namespace sundrask
