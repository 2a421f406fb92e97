#pragma once

// The path (links followed) lies on a kernel pseudo file system: proc, sysfs, devtmpfs,
// devpts, cgroup, debugfs, tracefs and the like. False when that cannot be told.
bool isOnPseudoFileSystem(const char* path);
