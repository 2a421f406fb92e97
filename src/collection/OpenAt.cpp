/*
 * Tests a name in an open folder for a regular file, through a descriptor that grants no access.
 */
#include "collection/OpenAt.h"

#include <sys/stat.h>
#include <unistd.h>

bool opensAsRegularFileAt(int folderFd, const char* name) {
    const int fd = ::openat(folderFd, name, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}
