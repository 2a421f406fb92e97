#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// The names (no folder part) of the files in `folder` that match `pattern` ("*.mp3", "*.*";
// "*" and "?" wildcards, case ignored), hidden files included, folders left out, each one
// passing canOpenFile: the whole path the name makes (the folder, one "/", the name) must be
// shorter than PATH_MAX bytes, as an open of it needs. Sorted by name ignoring case, the order
// users expect a folder in.
// Empty when nothing matches; throws a FileSystemFailure when the folder cannot be listed.
QStringList listFilesInFolder(const QString& folder, const QString& pattern);

} // namespace sundrask
