#include "collection/walk/FolderSystem.h"

#include "base/FileTests.h"
#include "collection/walk/SubFolders.h"

bool FolderSystem::isFolder(const QString& path) {
    return IsFolder(path);
}

bool FolderSystem::canOpenFile(const QString& path) {
    return CanOpenFile(path);
}

int FolderSystem::attributes(const QString& path) {
    return FileAttributes(path);
}

bool FolderSystem::listedFileHasAttributes(const QString& path, int value) {
    if ((value & FileAttribute::Hidden) && !path.mid(path.lastIndexOf(u'/') + 1).startsWith(u'.'))
        return false;
    return attributes(path) == value;
}

QStringList FolderSystem::subFolderNames(const QString& folder) {
    return ListSubFolders(folder);
}

QStringList FolderSystem::filesInFolder(const QString& folder, const QString& pattern) {
    return ListFilesInFolder(folder, pattern);
}

FolderSystem& realFolderSystem() {
    static FolderSystem real;
    return real;
}
