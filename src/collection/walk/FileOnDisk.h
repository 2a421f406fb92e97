#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace sundrask {

// The file a path reaches, links followed: the device it lies on and its inode there. Paths that
// reach one file on disk share it, however they are spelt, through links and hard links alike.
// It holds only while the file system stays mounted, so it is compared within one resolution of
// the lists and never kept.
struct FileOnDisk {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileOnDisk&, const FileOnDisk&) = default;
};

inline size_t qHash(const FileOnDisk& file, size_t seed = 0) noexcept {
    return qHashMulti(seed, file.device, file.inode);
}

inline FileOnDisk fileOnDisk(const struct stat& info) {
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

// The file `path` reaches; none when it reaches nothing (gone, no access, a path holding NUL).
std::optional<FileOnDisk> fileOnDisk(const QString& path);

} // namespace sundrask
