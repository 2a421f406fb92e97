/*
 * Uses fstatat with flags 0, so links are followed, to tell whether a name resolves to a regular
 * file. The short form discards the stat result.
 */
#include "base/OpenAt.h"

namespace sundrask {

bool opensAsRegularFileAt(int folderFd, const char* name) {
    struct stat info {};
    return opensAsRegularFileAt(folderFd, name, info);
}

bool opensAsRegularFileAt(int folderFd, const char* name, struct stat& info) {
    return ::fstatat(folderFd, name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace sundrask
