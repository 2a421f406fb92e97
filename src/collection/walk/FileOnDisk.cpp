/*
 * Resolves a path to its device and inode by stat, links followed; an unencodable path or a
 * failing stat gives none.
 */
#include "collection/walk/FileOnDisk.h"

#include "base/NativePath.h"

namespace sundrask {

std::optional<FileOnDisk> fileOnDisk(const QString& path) {
    const auto native = nativePath(path);
    struct stat info {};
    if (!native || ::stat(native->constData(), &info) != 0)
        return std::nullopt;
    return fileOnDisk(info);
}

} // namespace sundrask
