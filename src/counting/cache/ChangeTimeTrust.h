#pragma once

#include <QHash>

#include <sys/types.h>

namespace sundrask {

// Whether a file's status-change time and inode number tell a rewrite on the file system that
// holds it. FAT, exFAT, NTFS and HFS keep no status-change time: Linux reports the modification
// time in its place, so setting that back hides a rewrite, and their inode numbers are made up
// at mount time from the file's place on the disk, so they come back the same after a remount.
// Network file systems (NFS, SMB/CIFS, 9P) report whatever the server's file system keeps, and
// every FUSE file system (exFAT and NTFS drivers, sshfs, phones over MTP, cloud drives) makes
// up its own times and inode numbers. On all these a song's identity also holds a fingerprint
// of its content (ContentFingerprint.h).
bool changeTimeIsKept(unsigned long fileSystemMagic);

// The answer for the file system of each device met, asked once per device for as long as the
// object lives (one count: a device number can be given to another file system after an
// unmount).
class ChangeTimeTrust {
public:
    // `path` names a file on `device`, which stat just gave.
    bool changeTimeIsKept(const char* path, dev_t device);

private:
    QHash<dev_t, bool> m_known;
};

} // namespace sundrask
