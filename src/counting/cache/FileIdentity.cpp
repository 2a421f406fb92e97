#include "counting/cache/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace sundrask {

std::optional<FileIdentity> takeFileIdentity(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        return std::nullopt;
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.device = static_cast<quint64>(info.st_dev);
    identity.inode = static_cast<quint64>(info.st_ino);
    identity.size = static_cast<qint64>(info.st_size);
    identity.modifiedSeconds = static_cast<qint64>(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<qint64>(info.st_mtim.tv_nsec);
    identity.changedSeconds = static_cast<qint64>(info.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<qint64>(info.st_ctim.tv_nsec);
    return identity;
}

} // namespace sundrask
