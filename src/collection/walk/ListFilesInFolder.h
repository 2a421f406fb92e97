#pragma once

#include "base/UnusablePath.h"
#include "collection/walk/FileOnDisk.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sundrask {

// The names (no folder part) of the files in `folder` that match `pattern` ("*.mp3", "*.*";
// "*" and "?" wildcards, case ignored), hidden files included, folders left out, each one
// passing canOpenFile: the whole path the name makes (the folder, one "/", the name) must be
// shorter than PATH_MAX bytes, as an open of it needs. Sorted by name ignoring case, the order
// users expect a folder in. Lets window events run every few milliseconds (letEventsRun()), in
// the reading and in the sorting, so a folder of hundreds of thousands of files does not hold the
// window up.
// Empty when nothing matches; throws a FileSystemFailure when the folder cannot be listed.
QStringList listFilesInFolder(const QString& folder, const QString& pattern);

struct ListedFiles {
    QStringList names;
    QList<std::optional<FileOnDisk>> files; // at the names' positions
    // The regular files whose names match but that cannot be listed: a name that is not valid
    // UTF-8, or a whole path too long to open. In byte order.
    QList<UnusablePath> leftOut;
};

// The same names, each with the file on disk it reaches, links followed; a file that has gone
// before it could be looked at reaches none. Costs no more than the names alone where the
// folder's file system tells an entry's file by the listing (FolderEntryFiles.h).
ListedFiles listFilesOnDiskInFolder(const QString& folder, const QString& pattern);

// Either of the two, the files on disk only `withFiles`.
ListedFiles listFilesInFolder(const QString& folder, const QString& pattern, bool withFiles);

} // namespace sundrask
