#pragma once

#include "collection/walk/FileOnDisk.h"

#include <optional>
#include <sys/types.h>

namespace sundrask {

// Which file on disk each regular file a folder lists is, at the least cost the folder's file
// system allows. Where that file system numbers each folder entry with its file's own inode
// (ext2/3/4, XFS, Btrfs, tmpfs, F2FS), a file of the folder is the folder's device and the
// entry's number, and nothing is looked up. Elsewhere the number may be made up for the listing
// or differ from the one a look at the file gives (FAT, FUSE, network and overlay file systems),
// so each file is looked at.
class FolderEntryFiles {
public:
    explicit FolderEntryFiles(int folderFd);

    // The file behind the regular-file entry `name`, numbered `inode` by the listing; none when
    // it has gone meanwhile.
    std::optional<FileOnDisk> regularFile(const char* name, ino_t inode) const;

private:
    int m_folderFd;
    std::optional<quint64> m_entryDevice; // set where the entries' numbers are the inodes
};

} // namespace sundrask
