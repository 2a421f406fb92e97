/*
 * Builds and checks the hand-over bytes: a fixed header line, a big-endian 32-bit path count, then
 * each path as a big-endian 32-bit byte length followed by its UTF-8 bytes. decode runs on a
 * growing buffer and says whether it is still incomplete, invalid or complete. readAnswer does the
 * same for the window's short reply.
 */
#include "app/single_window/HandOverMessage.h"

#include <QtEndian>

#include <utility>

namespace sundrask {

namespace HandOverMessage {
namespace {

constexpr char Header[] = "SUNDRASK-OPEN 1\n";
constexpr qsizetype HeaderSize = sizeof(Header) - 1;

void appendNumber(QByteArray& bytes, quint32 number) {
    char raw[4];
    qToBigEndian(number, raw);
    bytes.append(raw, 4);
}

// The bytes of `received` from `at`, advancing `at`; false when there are not enough yet.
bool readNumber(const QByteArray& received, qsizetype& at, quint32& number) {
    if (received.size() - at < 4)
        return false;
    number = qFromBigEndian<quint32>(received.constData() + at);
    at += 4;
    return true;
}

} // namespace

// Worked: the one path "ab" gives the 16 header bytes, then 00 00 00 01, then 00 00 00 02, then
// "ab", 26 bytes in all.
QByteArray encode(const QStringList& paths) {
    QByteArray bytes(Header, HeaderSize);
    appendNumber(bytes, quint32(paths.size()));
    for (const QString& path : paths) {
        const QByteArray utf8 = path.toUtf8();
        appendNumber(bytes, quint32(utf8.size()));
        bytes.append(utf8);
    }
    return bytes;
}

Status decode(const QByteArray& received, QStringList* paths) {
    // Comparing only the bytes received so far lets a partial header count as incomplete, while
    // any wrong byte makes the message invalid at once.
    const qsizetype compared = std::min(received.size(), HeaderSize);
    if (received.left(compared) != QByteArray(Header, compared))
        return Status::Invalid;
    if (received.size() > LargestMessage)
        return Status::Invalid;
    qsizetype at = HeaderSize;
    quint32 count = 0;
    if (!readNumber(received, at, count))
        return Status::Incomplete;
    // Each path takes at least its 4-byte length, which bounds the count by the message size.
    if (count > quint32(LargestMessage / 4))
        return Status::Invalid;
    QStringList found;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!readNumber(received, at, length))
            return Status::Incomplete;
        if (length > quint32(LargestMessage))
            return Status::Invalid;
        if (received.size() - at < qsizetype(length))
            return Status::Incomplete;
        found.append(QString::fromUtf8(received.constData() + at, qsizetype(length)));
        at += length;
    }
    // Bytes left over after the last path make the message invalid instead of being ignored.
    if (at != received.size())
        return Status::Invalid;
    if (paths)
        *paths = found;
    return Status::Complete;
}

AnswerStatus readAnswer(const QByteArray& received) {
    for (const auto& [answer, status] : {std::pair{QByteArrayView(Ready), AnswerStatus::Ready},
                                         std::pair{QByteArrayView(Taken), AnswerStatus::Taken}}) {
        if (received == answer)
            return status;
        // A reply that is still a prefix of an expected answer, including the empty reply, waits
        // for more bytes.
        if (answer.startsWith(received))
            return AnswerStatus::Incomplete;
    }
    return AnswerStatus::Invalid;
}

} // namespace HandOverMessage

} // namespace sundrask
