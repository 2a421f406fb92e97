#include "counting/cache/FileIdentity.h"

#include "counting/cache/ContentFingerprint.h"
#include "counting/tags/ReadOnlySong.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
FileIdentity identityOf(const struct stat& info) {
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
} // namespace

std::optional<FileIdentity> FileIdentityReader::take(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        return std::nullopt;
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return std::nullopt;
    // Only regular files are measured; anything else adds nothing, whatever it holds.
    if (!S_ISREG(info.st_mode) || m_trust.changeTimeIsKept(name.constData(), info.st_dev))
        return identityOf(info);

    // The times and size are those of the descriptor the fingerprint is read from, taken
    // before and after the reading: a file that changes meanwhile gets no identity.
    const int descriptor = openSongReadOnly(path);
    if (descriptor < 0)
        return std::nullopt;
    struct stat before {};
    struct stat after {};
    std::optional<QByteArray> fingerprint;
    if (::fstat(descriptor, &before) == 0)
        fingerprint = contentFingerprintOfFile(descriptor, before.st_size);
    const bool steady =
        fingerprint && ::fstat(descriptor, &after) == 0 && identityOf(after) == identityOf(before);
    ::close(descriptor);
    if (!steady)
        return std::nullopt;
    FileIdentity identity = identityOf(before);
    identity.fingerprint = *fingerprint;
    return identity;
}

std::optional<FileIdentity> takeFileIdentity(const QString& path) {
    return FileIdentityReader().take(path);
}

} // namespace sundrask
