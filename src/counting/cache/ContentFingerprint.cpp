#include "counting/cache/ContentFingerprint.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <cerrno>
#include <unistd.h>

namespace sundrask {

namespace {
// Where the ID3v2 tag at the front of the file ends (its header, frames, padding and footer),
// or 0 when the file does not begin with one.
qint64 frontTagEnd(const QByteArray& head) {
    if (head.size() < 10 || !head.startsWith("ID3") || quint8(head[3]) == 0xff ||
        quint8(head[4]) == 0xff)
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto byte = quint8(head[i]);
        if (byte & 0x80)
            return 0;
        size = size << 7 | byte;
    }
    const bool footer = (quint8(head[5]) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

bool addRange(QCryptographicHash& hash, const ReadRange& read, qint64 offset, qint64 length,
              QByteArray* bytes = nullptr) {
    const std::optional<QByteArray> range = read(offset, length);
    if (!range || range->size() != length)
        return false;
    hash.addData(*range);
    if (bytes)
        *bytes = *range;
    return true;
}
} // namespace

std::optional<QByteArray> contentFingerprint(qint64 size, const ReadRange& read) {
    if (size < 0)
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Blake2b_160);
    const qint64 sizeBytes = qToLittleEndian(size);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&sizeBytes), sizeof sizeBytes));

    QByteArray head;
    const qint64 headLength = qMin(size, FingerprintBlockBytes);
    if (!addRange(hash, read, 0, headLength, &head))
        return std::nullopt;
    // The audio's start, when the tag in front hides it from the first block.
    const qint64 audioStart = frontTagEnd(head);
    if (audioStart > headLength && audioStart < size &&
        !addRange(hash, read, audioStart, qMin(size - audioStart, FingerprintBlockBytes)))
        return std::nullopt;
    // The last block, never overlapping the first.
    const qint64 tailStart = qMax(headLength, size - FingerprintBlockBytes);
    if (tailStart < size && !addRange(hash, read, tailStart, size - tailStart))
        return std::nullopt;
    return hash.result();
}

std::optional<QByteArray> contentFingerprintOfFile(int descriptor, qint64 size) {
    return contentFingerprint(
        size, [descriptor](qint64 offset, qint64 length) -> std::optional<QByteArray> {
            QByteArray bytes(length, Qt::Uninitialized);
            qint64 done = 0;
            while (done < length) {
                const ssize_t got =
                    ::pread(descriptor, bytes.data() + done, length - done, offset + done);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return std::nullopt;
                if (got == 0)
                    break; // the file is shorter than it was: the caller sees the short range
                done += got;
            }
            bytes.truncate(done);
            return bytes;
        });
}

QByteArray contentFingerprintOfBytes(const QByteArray& content) {
    return *contentFingerprint(content.size(), [&content](qint64 offset, qint64 length) {
        return std::optional<QByteArray>(content.mid(offset, length));
    });
}

} // namespace sundrask
