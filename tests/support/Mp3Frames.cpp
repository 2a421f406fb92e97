#include "support/Mp3Frames.h"

namespace sundrask {

QByteArray withoutFirstFrame(const QByteArray& song) {
    const auto header = [&](int at) { return static_cast<unsigned char>(song.at(at)); };
    if (song.size() < 4 || header(0) != 0xff || (header(1) & 0xe0) != 0xe0)
        return {};
    // MPEG-1 Layer III: 144 x bit rate / sample rate bytes, plus one when padded.
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates[] = {44100, 48000, 32000};
    if ((header(2) >> 4) == 0 || (header(2) >> 4) > 14 || ((header(2) >> 2) & 3) == 3)
        return {};
    const int bitRate = kbps[header(2) >> 4] * 1000;
    const int sampleRate = rates[(header(2) >> 2) & 3];
    const int length = 144 * bitRate / sampleRate + ((header(2) >> 1) & 1);
    return song.mid(length);
}

} // namespace sundrask
