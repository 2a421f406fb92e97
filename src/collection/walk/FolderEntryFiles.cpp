/*
 * Decides once per folder, from its file system's type, whether a listing's entry numbers are the
 * files' inodes. It then answers each regular-file entry either from the folder's device plus that
 * number or by an fstatat relative to the folder descriptor.
 */
#include "collection/walk/FolderEntryFiles.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace sundrask {

namespace {
constexpr unsigned long F2fsMagic = 0xF2F52010; // not named by every kernel header

bool entriesCarryInodes(unsigned long fileSystemType) {
    switch (fileSystemType) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 as well
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2fsMagic:
        return true;
    default:
        return false;
    }
}
} // namespace

FolderEntryFiles::FolderEntryFiles(int folderFd) : m_folderFd(folderFd) {
    struct stat folder {};
    struct statfs fileSystem {};
    // If either look at the folder fails, m_entryDevice stays empty and each file is looked up
    // instead.
    if (::fstat(folderFd, &folder) == 0 && ::fstatfs(folderFd, &fileSystem) == 0 &&
        entriesCarryInodes(static_cast<unsigned long>(fileSystem.f_type)))
        m_entryDevice = static_cast<quint64>(folder.st_dev);
}

std::optional<FileOnDisk> FolderEntryFiles::regularFile(const char* name, ino_t inode) const {
    if (m_entryDevice)
        return FileOnDisk{*m_entryDevice, static_cast<quint64>(inode)};
    struct stat info {};
    // Flag 0 follows links, so the file reached is reported; any failure gives none.
    if (::fstatat(m_folderFd, name, &info, 0) != 0)
        return std::nullopt;
    return fileOnDisk(info);
}

} // namespace sundrask
