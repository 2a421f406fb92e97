#include "collection/walk/SubFolders.h"

#include "base/PeriodicYield.h"
#include "collection/walk/DirectoryReader.h"
#include "collection/walk/NameOrder.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace sundrask {

namespace {
struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

bool isAscii(const char* name) {
    for (; *name != '\0'; ++name) {
        if (static_cast<unsigned char>(*name) >= 0x80)
            return false;
    }
    return true;
}

// The folder and every folder its path passes through, as written (not as resolved): a loop
// made of links always comes back to one of these.
QList<Identity> pathIdentities(const QByteArray& folder) {
    QList<Identity> identities;
    const auto add = [&](const QByteArray& path) {
        if (const auto identity = identityOf(path))
            identities.append(*identity);
    };
    add(folder.startsWith('/') ? QByteArray("/") : QByteArray("."));
    for (qsizetype i = 1; i < folder.size(); ++i) {
        if (folder.at(i) == '/' && folder.at(i - 1) != '/')
            add(folder.left(i));
    }
    add(folder);
    return identities;
}
} // namespace

QStringList listSubFolders(const QString& folder, QList<QByteArray>* undecodable) {
    DirectoryReader reader(folder);
    const QByteArray encodedFolder = QFile::encodeName(folder);
    std::optional<QList<Identity>> ancestors; // looked up only when a folder holds a link
    QStringList names;
    PeriodicYield yield; // a folder may hold hundreds of thousands of entries
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        yield.yieldWhenDue();
        unsigned char type = entry.type;
        struct stat own {};
        if (type == DT_UNKNOWN) {
            if (::fstatat(reader.folderFd(), entry.name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISLNK(own.st_mode) ? DT_LNK : S_ISDIR(own.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_LNK) {
            struct stat target {};
            if (::fstatat(reader.folderFd(), entry.name, &target, 0) != 0 ||
                !S_ISDIR(target.st_mode))
                continue;
            if (!ancestors)
                ancestors = pathIdentities(encodedFolder);
            if (ancestors->contains(Identity{target.st_dev, target.st_ino}))
                continue;
        } else if (type != DT_DIR) {
            continue;
        }
        QString name = QFile::decodeName(entry.name);
        // Such a name would be walked as one with U+FFFD in its place, a folder that is not there.
        if (!isAscii(entry.name) && QFile::encodeName(name) != entry.name) {
            if (undecodable)
                undecodable->append(entry.name);
            continue;
        }
        names.append(std::move(name));
    }
    sortNamesIgnoringCase(names, yield);
    return names;
}

} // namespace sundrask
