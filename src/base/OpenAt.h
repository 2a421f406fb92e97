#pragma once

#include <fcntl.h>

namespace sundrask {

// `name` (relative to the open folder `folderFd`, or AT_FDCWD) opens as an existing regular
// file, links followed. Nothing is opened: resolving the name is all an open without access
// would do, so a pipe cannot block and a device is never touched.
bool opensAsRegularFileAt(int folderFd, const char* name);

} // namespace sundrask
