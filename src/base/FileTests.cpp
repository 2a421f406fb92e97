/*
 * Answers yes/no questions about a path with stat and fstatat. A path that nativePath rejects,
 * being empty or holding a NUL, answers false before any system call, and so does any failed call.
 */
#include "base/FileTests.h"

#include "base/NativePath.h"
#include "base/OpenAt.h"

#include <sys/stat.h>

namespace sundrask {

namespace {
bool statPath(const QString& path, struct stat& info) {
    const auto native = nativePath(path);
    return native && ::stat(native->constData(), &info) == 0;
}
} // namespace

bool fileExists(const QString& path) {
    struct stat info {};
    return statPath(path, info);
}

bool isFolder(const QString& path) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool canOpenFile(const QString& path) {
    const auto native = nativePath(path);
    return native && opensAsRegularFileAt(AT_FDCWD, native->constData());
}

} // namespace sundrask
