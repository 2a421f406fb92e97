#include "counting/cache/ChangeTimeTrust.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace sundrask {

namespace {
// Not every kernel header names these.
constexpr unsigned long ExfatMagic = 0x2011bab0;
constexpr unsigned long NtfsMagic = 0x5346544e;  // the old driver
constexpr unsigned long Ntfs3Magic = 0x7366746e; // the new one
constexpr unsigned long HfsMagic = 0x4244;
constexpr unsigned long FuseMagic = 0x65735546;
constexpr unsigned long CifsMagic = 0xff534d42;
constexpr unsigned long Smb2Magic = 0xfe534d42;
constexpr unsigned long SmbMagic = 0x517b;
constexpr unsigned long NineP = 0x01021997;
} // namespace

bool changeTimeIsKept(unsigned long fileSystemMagic) {
    switch (fileSystemMagic) {
    case MSDOS_SUPER_MAGIC: // vfat and msdos
    case ExfatMagic:
    case NtfsMagic:
    case Ntfs3Magic:
    case HfsMagic:
    case FuseMagic: // fuse and fuseblk
    case NFS_SUPER_MAGIC:
    case CifsMagic:
    case Smb2Magic:
    case SmbMagic:
    case NineP:
        return false;
    default:
        return true;
    }
}

bool ChangeTimeTrust::changeTimeIsKept(const char* path, dev_t device) {
    const auto known = m_known.constFind(device);
    if (known != m_known.cend())
        return *known;
    struct statfs fileSystem {};
    // Not known: the fingerprint costs a little time, a false trust a wrong total.
    if (::statfs(path, &fileSystem) != 0)
        return false;
    const bool kept = sundrask::changeTimeIsKept(static_cast<unsigned long>(fileSystem.f_type));
    m_known.insert(device, kept);
    return kept;
}

} // namespace sundrask
