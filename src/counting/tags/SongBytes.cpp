/*
 * Reads ranges of a song's bytes, either from a buffer in memory or from a descriptor through
 * pread, which reads at an offset without moving the descriptor's own position.
 */
#include "counting/tags/SongBytes.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

QByteArray SongBytesInMemory::read(qint64 offset, qint64 length) const {
    if (offset < 0 || length < 0 || offset >= m_bytes.size())
        return {};
    return m_bytes.mid(offset, std::min(length, m_bytes.size() - offset));
}

SongBytesOfFile::SongBytesOfFile(int descriptor) : m_descriptor(descriptor) {
    struct stat info {};
    // A descriptor that fstat cannot describe, or one that is not a regular file, keeps size 0, so
    // every read of it returns nothing.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode))
        m_size = info.st_size;
}

QByteArray SongBytesOfFile::read(qint64 offset, qint64 length) const {
    if (offset < 0 || length <= 0 || offset >= m_size)
        return {};
    // Clamped to the size taken when made: offset 90 and length 20 on a 100-byte song asks for 10
    // bytes.
    QByteArray bytes(std::min(length, m_size - offset), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::pread(m_descriptor, bytes.data() + got,
                                     static_cast<size_t>(bytes.size() - got), offset + got);
        // A signal interrupting pread is not a failure, so the same read is tried again.
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return {};
        if (read == 0) // the song shrank since it was opened
            break;
        got += read;
    }
    // After an early end, only the bytes actually read are returned.
    bytes.truncate(got);
    return bytes;
}

} // namespace sundrask
