/*
 * Opens a song by name, read-only, only when it is a regular file, checking the name before
 * opening and the descriptor after.
 */
#include "counting/tags/ReadOnlySong.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

int openSongReadOnly(const QString& songPath) {
    const QByteArray name = QFile::encodeName(songPath);
    // A NUL inside would cut the name short at the system call.
    if (name.isEmpty() || name.contains('\0'))
        return -1;
    struct stat before {};
    if (::stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return -1;
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    // The name may have been pointed elsewhere between the two looks.
    struct stat opened {};
    // The descriptor must have the same device and inode as the file checked before.
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_dev != before.st_dev || opened.st_ino != before.st_ino) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace sundrask
