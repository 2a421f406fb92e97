#pragma once

#include <fcntl.h>
#include <sys/stat.h>

namespace sundrask {

// `name` (relative to the open folder `folderFd`, or AT_FDCWD) opens as an existing regular
// file, links followed. Nothing is opened: resolving the name is all an open without access
// would do, so a pipe cannot block and a device is never touched.
bool opensAsRegularFileAt(int folderFd, const char* name);
// The same, leaving what the look at `name` found in `info`.
bool opensAsRegularFileAt(int folderFd, const char* name, struct stat& info);

} // namespace sundrask
