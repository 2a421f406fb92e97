#include "support/Mp3Frames.h"

#include <QByteArrayView>

namespace sundrask {

namespace {
unsigned char byteAt(const QByteArray& song, qsizetype at) {
    return static_cast<unsigned char>(song.at(at));
}

// The length of the MPEG-1 layer III frame at `at`, 0 when none begins there: 144 x bit rate /
// sample rate bytes, plus one when padded.
qsizetype frameLength(const QByteArray& song, qsizetype at) {
    if (at + 4 > song.size() || byteAt(song, at) != 0xff || (byteAt(song, at + 1) & 0xfe) != 0xfa)
        return 0;
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates[] = {44100, 48000, 32000};
    const int bitRateIndex = byteAt(song, at + 2) >> 4;
    const int rateIndex = (byteAt(song, at + 2) >> 2) & 3;
    if (bitRateIndex == 0 || bitRateIndex > 14 || rateIndex == 3)
        return 0;
    return 144 * kbps[bitRateIndex] * 1000 / rates[rateIndex] + ((byteAt(song, at + 2) >> 1) & 1);
}

bool isMono(const QByteArray& song, qsizetype at) {
    return (byteAt(song, at + 3) >> 6) == 3;
}

// Where a Xing or Info header stands in an MPEG-1 layer III frame without a check: behind the
// side information.
qsizetype xingOffset(bool mono) {
    return 4 + (mono ? 17 : 32);
}

void putBigEndian(QByteArray& bytes, qsizetype at, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}
} // namespace

QByteArray withoutFirstFrame(const QByteArray& song) {
    const qsizetype length = frameLength(song, 0);
    return length > 0 ? song.mid(length) : QByteArray();
}

QList<qsizetype> frameOffsets(const QByteArray& song) {
    QList<qsizetype> offsets;
    qsizetype at = 0;
    for (qsizetype length = frameLength(song, at); length > 0 && at + length <= song.size();
         length = frameLength(song, at)) {
        offsets.append(at);
        at += length;
    }
    return offsets;
}

QByteArray withFrameCountHeader(const QByteArray& song, FrameCountHeader header) {
    if (frameLength(song, 0) == 0)
        return {};
    const QByteArrayView begun = QByteArrayView(song).sliced(xingOffset(isMono(song, 0)), 4);
    const QByteArray audio = begun == "Xing" || begun == "Info" ? withoutFirstFrame(song) : song;
    const qsizetype audioFrames = frameOffsets(audio).size();
    if (audioFrames == 0)
        return {};

    // An empty frame like the first audio frame, unpadded: its side information is all zeros,
    // so a decoder that does not know the header plays it as silence.
    QByteArray frame = audio.first(4);
    frame[2] = static_cast<char>(byteAt(frame, 2) & ~0x02);
    frame.resize(frameLength(frame + QByteArray(4, '\0'), 0), '\0');
    const quint32 bytes = static_cast<quint32>(frame.size() + audio.size());
    if (header == FrameCountHeader::Vbri) {
        // 32 bytes behind the frame header: "VBRI", version 1, delay, quality, the byte count,
        // the frame count, then an empty table.
        frame.replace(36, 4, "VBRI");
        putBigEndian(frame, 40, 1, 2);
        putBigEndian(frame, 44, 75, 2);
        putBigEndian(frame, 46, bytes, 4);
        putBigEndian(frame, 50, static_cast<quint32>(audioFrames), 4);
    } else {
        const qsizetype at = xingOffset(isMono(audio, 0));
        frame.replace(at, 4, header == FrameCountHeader::Xing ? "Xing" : "Info");
        putBigEndian(frame, at + 4, 3, 4); // a frame count and a byte count follow
        putBigEndian(frame, at + 8, static_cast<quint32>(audioFrames), 4);
        putBigEndian(frame, at + 12, bytes, 4);
    }
    return frame + audio;
}

QByteArray firstFrames(const QByteArray& song, qsizetype frames) {
    const QList<qsizetype> offsets = frameOffsets(song);
    return frames < offsets.size() ? song.first(offsets.at(frames)) : song;
}

} // namespace sundrask
