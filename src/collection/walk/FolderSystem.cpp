/*
 * Forwards each virtual query to the free function that answers it from the real file system, so a
 * test subclass can override any one of them. realFolderSystem() hands out a single shared
 * instance, created on first use.
 */
#include "collection/walk/FolderSystem.h"

#include "base/FileTests.h"
#include "collection/walk/FileAttributes.h"
#include "collection/walk/SubFolders.h"

namespace sundrask {

bool FolderSystem::isFolder(const QString& path) {
    return sundrask::isFolder(path);
}

bool FolderSystem::canOpenFile(const QString& path) {
    return sundrask::canOpenFile(path);
}

int FolderSystem::attributes(const QString& path) {
    return fileAttributes(path);
}

bool FolderSystem::listedFileHasAttributes(const QString& path, int value) {
    // For a listed file, Hidden comes only from a leading dot. A value asking for Hidden on a name
    // without one cannot match, so no read is made; otherwise the attribute read decides, and may
    // throw.
    if ((value & FileAttribute::Hidden) && !path.mid(path.lastIndexOf(u'/') + 1).startsWith(u'.'))
        return false;
    return attributes(path) == value;
}

QStringList FolderSystem::subFolderNames(const QString& folder, QList<QByteArray>* undecodable) {
    return listSubFolders(folder, undecodable);
}

ListedFiles FolderSystem::filesInFolder(const QString& folder, const QString& pattern,
                                        bool withFiles) {
    return listFilesInFolder(folder, pattern, withFiles);
}

FolderSystem& realFolderSystem() {
    static FolderSystem real;
    return real;
}

} // namespace sundrask
