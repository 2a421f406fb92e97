#include "collection/walk/PseudoFileSystem.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <linux/magic.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace sundrask {

namespace {
// Not every kernel header names these.
constexpr unsigned long ConfigFsMagic = 0x62656570;
constexpr unsigned long MqueueMagic = 0x19800202;
constexpr unsigned long FuseControlMagic = 0x65735543;

bool isPseudoMagic(unsigned long type) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case ConfigFsMagic:
    case MqueueMagic:
    case FuseControlMagic:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case NSFS_MAGIC:
    case RDTGROUP_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// devtmpfs reports the tmpfs magic number; only the mount table tells it from an ordinary
// tmpfs such as /tmp. Asked once per device: isOnPseudoFileSystem keeps the answer.
bool isDevtmpfsDevice(dev_t device) {
    bool devtmpfs = false;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (table.open(QIODevice::ReadOnly)) {
        // "id parent major:minor root mount-point options ... - type source super-options"
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            const qsizetype separator = fields.indexOf("-");
            if (fields.size() < 3 || separator < 0 || separator + 1 >= fields.size())
                continue;
            const QList<QByteArray> numbers = fields.at(2).split(':');
            if (numbers.size() != 2 || makedev(numbers[0].toUInt(), numbers[1].toUInt()) != device)
                continue;
            devtmpfs = fields.at(separator + 1) == "devtmpfs";
            break;
        }
    }
    return devtmpfs;
}
} // namespace

bool isOnPseudoFileSystem(const char* path, dev_t device) {
    static QMutex mutex;
    static QHash<dev_t, bool> known;
    {
        QMutexLocker lock(&mutex);
        const auto cached = known.constFind(device);
        if (cached != known.cend())
            return *cached;
    }
    struct statfs fileSystem {};
    if (::statfs(path, &fileSystem) != 0)
        return false; // not kept: the next path on this device may tell
    const auto type = static_cast<unsigned long>(fileSystem.f_type);
    const bool pseudo = isPseudoMagic(type) || (type == TMPFS_MAGIC && isDevtmpfsDevice(device));
    QMutexLocker lock(&mutex);
    known.insert(device, pseudo);
    return pseudo;
}

} // namespace sundrask
