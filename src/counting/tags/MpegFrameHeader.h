#pragma once

#include <QtGlobal>

#include <optional>

namespace sundrask {

// The four bytes that begin every MPEG audio frame, decoded: what the frame holds, how long it
// is in bytes and how long it plays.
struct MpegFrameHeader {
    enum class Version { Mpeg1, Mpeg2, Mpeg25 };

    Version version = Version::Mpeg1;
    int layer = 3;      // 1, 2 or 3
    int bitRate = 0;    // bits per second
    int sampleRate = 0; // samples per second
    bool padded = false;
    bool mono = false;
    bool protectedByCrc = false; // a 16-bit check follows the header
    int frameBytes = 0;          // the whole frame, header included
    int samplesPerFrame = 0;

    double seconds() const { return static_cast<double>(samplesPerFrame) / sampleRate; }
    // The same kind of stream: a frame that follows this one in a song.
    bool sameStreamAs(const MpegFrameHeader& other) const {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// The header beginning at `bytes` (at least four of them). Nothing for anything that is not a
// frame header: no sync, a reserved version, layer, bit rate or sample rate, or the "free"
// bit rate, whose frames carry no length and allow no bound on the bit rate.
std::optional<MpegFrameHeader> decodeFrameHeader(const unsigned char* bytes);

// The lowest and the highest bit rate, in bits per second, that a frame of this version and
// layer may have (the "free" bit rate aside).
int lowestBitRate(MpegFrameHeader::Version version, int layer);
int highestBitRate(MpegFrameHeader::Version version, int layer);

} // namespace sundrask
