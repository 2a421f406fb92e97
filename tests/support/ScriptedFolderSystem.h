#pragma once

#include "collection/walk/FolderSystem.h"

#include <QHash>
#include <functional>

namespace sundrask {

// The real file system with failures and attribute values put in where a test wants them,
// e.g. "permission denied" on one folder even when the tests run as root. Paths are matched
// exactly as the caller passes them (work-list folders end with "/", the folders handed to
// file listing do not).
class ScriptedFolderSystem : public FolderSystem {
public:
    QHash<QString, int> subFolderErrors;    // folder -> errno thrown when listing sub-folders
    QHash<QString, int> fileListingErrors;  // folder -> errno thrown when listing files
    QHash<QString, int> attributeErrors;    // path -> errno thrown when reading attributes
    QHash<QString, int> attributeOverrides; // path -> attribute value reported
    std::function<void(const QString& folder)> beforeSubFolderListing;

    QStringList subFolderListings; // every folder whose sub-folders were asked for, in order

    int attributes(const QString& path) override;
    // Reads every file's attributes, so a failure put in for any file is met.
    bool listedFileHasAttributes(const QString& path, int value) override;
    QStringList subFolderNames(const QString& folder, QList<QByteArray>* undecodable) override;
    ListedFiles filesInFolder(const QString& folder, const QString& pattern,
                              bool withFiles) override;
};

} // namespace sundrask
