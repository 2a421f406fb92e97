/*
 * Changes a file's content while keeping its size and modification time, either in place or by
 * renaming a replacement over it. Both take the file's identity first and wait until the coarse
 * real-time clock is past its status-change time. They then write, copy the old modification time
 * back with utimensat, and take the identity again to check that only the change time moved (and
 * the inode, for a replacement).
 */
#include "support/FileChanges.h"

#include "counting/cache/FileIdentity.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <time.h>

namespace sundrask {

namespace {
// Polls once per millisecond and returns only when the clock reads later than the recorded change
// time, so a write made afterwards gets a different one.
void waitPastChangeTime(const FileIdentity& identity) {
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > identity.changedSeconds ||
            (now.tv_sec == identity.changedSeconds && now.tv_nsec > identity.changedNanoseconds))
            return;
        QThread::msleep(1);
    }
}

bool setModifiedTime(const QString& path, const FileIdentity& identity) {
    // UTIME_OMIT leaves the access time alone; the second entry puts back the modification time
    // recorded before the write.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(identity.modifiedSeconds),
                                static_cast<long>(identity.modifiedNanoseconds)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// sameInode selects the wanted outcome: true requires the same inode, false a different one, and
// both require a moved change time.
bool sameSizeAndTimeOnly(const FileIdentity& before, const std::optional<FileIdentity>& after,
                         bool sameInode) {
    return after && after->size == before.size &&
           after->modifiedSeconds == before.modifiedSeconds &&
           after->modifiedNanoseconds == before.modifiedNanoseconds &&
           (after->inode == before.inode) == sameInode &&
           (after->changedSeconds != before.changedSeconds ||
            after->changedNanoseconds != before.changedNanoseconds);
}
} // namespace

bool rewriteWithOldTime(const QString& path, const QByteArray& content) {
    const std::optional<FileIdentity> before = takeFileIdentity(path);
    // Content of another size would change the size, so it is refused before anything is written.
    if (!before || before->size != content.size())
        return false;
    waitPastChangeTime(*before);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.write(content) != content.size())
        return false;
    file.close();
    return setModifiedTime(path, *before) &&
           sameSizeAndTimeOnly(*before, takeFileIdentity(path), true);
}

bool replaceWithOldTime(const QString& path, const QByteArray& content) {
    const std::optional<FileIdentity> before = takeFileIdentity(path);
    if (!before || before->size != content.size())
        return false;
    waitPastChangeTime(*before);
    const QString replacement = path + QStringLiteral(".replacement");
    QFile file(replacement);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return setModifiedTime(replacement, *before) &&
           ::rename(QFile::encodeName(replacement).constData(),
                    QFile::encodeName(path).constData()) == 0 &&
           sameSizeAndTimeOnly(*before, takeFileIdentity(path), false);
}

} // namespace sundrask
