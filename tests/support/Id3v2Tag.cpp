#include "support/Id3v2Tag.h"

#include "support/TestFiles.h"

#include <QFile>

namespace sundrask {

namespace {
QByteArray syncsafe(quint32 size) {
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[i] = static_cast<char>(size & 0x7f);
        size >>= 7;
    }
    return bytes;
}

QByteArray bigEndian(quint32 size, int width) {
    QByteArray bytes(width, '\0');
    for (int i = width - 1; i >= 0; --i) {
        bytes[i] = static_cast<char>(size & 0xff);
        size >>= 8;
    }
    return bytes;
}

// A zero byte after every 0xFF that is followed by a byte of 0xE0 or more or by a zero byte,
// or that comes last, so nothing in the tag looks like the start of an MPEG frame.
QByteArray unsynchronise(const QByteArray& data) {
    QByteArray out;
    out.reserve(data.size() + data.size() / 8);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data.at(i));
        out.append(static_cast<char>(byte));
        if (byte != 0xff)
            continue;
        const bool last = i + 1 == data.size();
        const auto next = last ? 0 : static_cast<unsigned char>(data.at(i + 1));
        if (last || next >= 0xe0 || next == 0)
            out.append('\0');
    }
    return out;
}
} // namespace

QByteArray id3v2TextBody(const QByteArray& text) {
    return QByteArray(1, '\0') + text;
}

Id3v2Frame id3v2BinaryFrame(int version) {
    // A private frame (its owner, then data), or a comment (no encoding, a language, an empty
    // description, then the text).
    QByteArray body = version == 2 ? QByteArray("\0eng\0", 5) : QByteArray("sundrask.test\0", 14);
    for (int i = 0; body.size() < 300; ++i)
        body += QByteArray::fromHex("fffb9064ff00ffe3") + static_cast<char>(i);
    return {version == 2 ? QByteArray("COM") : QByteArray("PRIV"), body};
}

QByteArray id3v2Tag(int version, const QList<Id3v2Frame>& frames, bool unsynchronised,
                    int padding) {
    QByteArray body;
    for (const Id3v2Frame& frame : frames) {
        if (version == 2) {
            body += frame.id + bigEndian(static_cast<quint32>(frame.body.size()), 3) + frame.body;
        } else if (version == 3) {
            body += frame.id + bigEndian(static_cast<quint32>(frame.body.size()), 4) +
                    QByteArray(2, '\0') + frame.body;
        } else {
            const QByteArray data = unsynchronised ? unsynchronise(frame.body) : frame.body;
            const char formatFlags = unsynchronised ? 0x02 : 0x00;
            body +=
                frame.id + syncsafe(static_cast<quint32>(data.size())) + '\0' + formatFlags + data;
        }
    }
    body += QByteArray(padding, '\0');
    if (unsynchronised && version < 4)
        body = unsynchronise(body);
    const char flags = unsynchronised ? static_cast<char>(0x80) : 0;
    return QByteArray("ID3") + static_cast<char>(version) + '\0' + flags +
           syncsafe(static_cast<quint32>(body.size())) + body;
}

bool writeTaggedSong(const QString& source, const QString& target, const QByteArray& tag) {
    QFile song(source);
    if (!song.open(QIODevice::ReadOnly))
        return false;
    return writeWholeFile(target, tag + song.readAll());
}

} // namespace sundrask
