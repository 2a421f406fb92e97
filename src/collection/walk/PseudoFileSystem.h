#pragma once

#include <sys/types.h>

namespace sundrask {

// The path (links followed), whose device is `device` (its st_dev), lies on a kernel pseudo file
// system: proc, sysfs, devtmpfs, devpts, cgroup, debugfs, tracefs and the like. False when that
// cannot be told. A file system's type is the same for everything on its device, so the answer
// is looked up once per device.
bool isOnPseudoFileSystem(const char* path, dev_t device);

} // namespace sundrask
