#include "collection/walk/FileAttributes.h"
#include "base/FileTests.h"
#include "base/NativePath.h"
#include "collection/walk/FileSystemFailure.h"
#include "collection/walk/PseudoFileSystem.h"

#include <cerrno>
#include <sys/stat.h>

namespace sundrask {

namespace {
// The path without trailing "/" (lstat would otherwise follow a link named by it), but "/"
// itself kept.
QByteArray withoutTrailingSlashes(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

bool lastNameIsHidden(const QByteArray& path) {
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return name.startsWith('.') && name != "." && name != "..";
}
} // namespace

int fileAttributes(const QString& path) {
    const auto native = nativePath(path);
    if (!native)
        failWithFileSystemError(ENOENT);
    return nativeFileAttributes(*native);
}

int nativeFileAttributes(const QByteArray& nativePath) {
    const QByteArray encoded = withoutTrailingSlashes(nativePath);

    struct stat own {};
    if (::lstat(encoded.constData(), &own) != 0)
        failWithFileSystemError(errno);
    struct stat target = own;
    int attributes = 0;
    if (S_ISLNK(own.st_mode)) {
        attributes |= FileAttribute::ReparsePoint;
        if (::stat(encoded.constData(), &target) != 0)
            target = own; // a broken link: only the link itself is there to describe
    }

    if (S_ISDIR(target.st_mode))
        attributes |= FileAttribute::Directory;
    if (S_ISREG(target.st_mode))
        attributes |= FileAttribute::Archive;
    if (lastNameIsHidden(encoded))
        attributes |= FileAttribute::Hidden;
    if (S_ISDIR(target.st_mode) && isOnPseudoFileSystem(encoded.constData(), target.st_dev)) {
        // The system's own folders: their permission bits say nothing about the user's data,
        // so they carry no read-only bit and the walk sees exactly hidden + system.
        attributes |= FileAttribute::Hidden | FileAttribute::System;
    } else if (!(target.st_mode & S_IWUSR) && !S_ISLNK(target.st_mode)) {
        attributes |= FileAttribute::ReadOnly;
    }
    return attributes;
}

} // namespace sundrask
