/*
 * Each override first looks up the exact path or folder in the test's tables and raises the
 * scripted errno through failWithFileSystemError. If nothing is scripted, it falls through to the
 * real FolderSystem.
 */
#include "support/ScriptedFolderSystem.h"

#include "collection/walk/FileSystemFailure.h"

namespace sundrask {

int ScriptedFolderSystem::attributes(const QString& path) {
    if (attributeErrors.contains(path))
        failWithFileSystemError(attributeErrors.value(path));
    if (attributeOverrides.contains(path))
        return attributeOverrides.value(path);
    return FolderSystem::attributes(path);
}

bool ScriptedFolderSystem::listedFileHasAttributes(const QString& path, int value) {
    return attributes(path) == value;
}

QStringList ScriptedFolderSystem::subFolderNames(const QString& folder,
                                                 QList<QByteArray>* undecodable) {
    // The folder is recorded and the hook run before any scripted error, so a listing that fails
    // still shows in subFolderListings.
    subFolderListings.append(folder);
    if (beforeSubFolderListing)
        beforeSubFolderListing(folder);
    if (subFolderErrors.contains(folder))
        failWithFileSystemError(subFolderErrors.value(folder));
    return FolderSystem::subFolderNames(folder, undecodable);
}

ListedFiles ScriptedFolderSystem::filesInFolder(const QString& folder, const QString& pattern,
                                                bool withFiles) {
    if (fileListingErrors.contains(folder))
        failWithFileSystemError(fileListingErrors.value(folder));
    return FolderSystem::filesInFolder(folder, pattern, withFiles);
}

} // namespace sundrask
