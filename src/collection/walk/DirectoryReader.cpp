/*
 * Wraps one open folder as a stream of entries. The constructor opens the folder as a descriptor
 * and hands it to a DIR stream, next() steps through the entries and skips "." and "..", and
 * folderFd() exposes the descriptor for calls made relative to the folder. Every failure throws
 * through failWithFileSystemError.
 */
#include "collection/walk/DirectoryReader.h"

#include "base/NativePath.h"
#include "collection/walk/FileSystemFailure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sundrask {

DirectoryReader::DirectoryReader(const QString& folder) {
    const auto native = nativePath(folder);
    if (!native)
        failWithFileSystemError(ENOENT);
    const int fd = ::open(native->constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        failWithFileSystemError(errno);
    m_dir = ::fdopendir(fd);
    if (!m_dir) {
        // fdopendir owns the descriptor only when it succeeds, so on failure it is closed here.
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        failWithFileSystemError(error);
    }
}

DirectoryReader::~DirectoryReader() {
    if (m_dir)
        ::closedir(m_dir);
}

bool DirectoryReader::next(Entry& entry) {
    for (;;) {
        // readdir returns null both at the end and on an error, so errno is cleared first and only
        // a set errno marks a failure.
        errno = 0;
        const dirent* found = ::readdir(m_dir);
        if (!found) {
            if (errno != 0)
                failWithFileSystemError(errno);
            return false;
        }
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
            continue;
        entry.name = found->d_name;
        entry.type = found->d_type;
        entry.inode = found->d_ino;
        return true;
    }
}

int DirectoryReader::folderFd() const {
    return ::dirfd(m_dir);
}

} // namespace sundrask
