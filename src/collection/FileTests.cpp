#include "collection/FileTests.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool statPath(const QString& path, struct stat& info) {
    if (path.isEmpty())
        return false;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}
} // namespace

bool FileExists(const QString& path) {
    struct stat info {};
    return statPath(path, info);
}

bool IsFolder(const QString& path) {
    struct stat info {};
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool CanOpenFile(const QString& path) {
    if (path.isEmpty())
        return false;
    // O_PATH asks for no access at all, so it cannot block on a pipe or touch a device.
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}
