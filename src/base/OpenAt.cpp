#include "base/OpenAt.h"

#include <sys/stat.h>

namespace sundrask {

bool opensAsRegularFileAt(int folderFd, const char* name) {
    struct stat info {};
    return ::fstatat(folderFd, name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace sundrask
