#pragma once

#include <QString>

namespace sundrask {

// The folder of this program's cache: $XDG_CACHE_HOME/sundrask when that variable holds an
// absolute path (the only kind the convention allows), else ~/.cache/sundrask. Empty when no
// home folder is known. Does not touch the file system beyond looking up the home folder.
QString cacheFolderPath();

// Creates the cache folder (and the folders above it that are missing) with mode 0700. An
// existing folder must be the user's own; group and other permissions on it are taken away,
// none is ever added, so a folder the user locked stays locked. False when the folder cannot
// be had: the caller goes without a cache.
bool makeCacheFolder(const QString& folder);

} // namespace sundrask
