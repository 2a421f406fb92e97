#pragma once

#include <fcntl.h>

// `name` (relative to the open folder `folderFd`, or AT_FDCWD) opens as an existing regular
// file. O_PATH asks for no access at all, so it cannot block on a pipe or touch a device.
bool opensAsRegularFileAt(int folderFd, const char* name);
