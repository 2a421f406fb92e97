/*
 * Decodes the four-byte MPEG audio frame header into version, layer, rates, frame size and sample
 * count, using fixed bit rate and sample rate tables. bitRateTable maps a version and layer to the
 * row of BitRates that decodeFrameHeader and both bit rate bounds read.
 */
#include "counting/tags/MpegFrameHeader.h"

namespace sundrask {

namespace {
// Bit rates in kbit/s by bit rate index 1 to 14: MPEG-1 layers I, II, III, then MPEG-2 and
// MPEG-2.5 layer I, and layers II and III, which share one table.
constexpr int BitRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Rows follow the Version enum's order, so a version cast to int picks its row.
constexpr int SampleRates[3][3] = {
    {44100, 48000, 32000}, // MPEG-1
    {22050, 24000, 16000}, // MPEG-2
    {11025, 12000, 8000},  // MPEG-2.5
};

int bitRateTable(MpegFrameHeader::Version version, int layer) {
    if (version == MpegFrameHeader::Version::Mpeg1)
        return layer - 1;
    return layer == 1 ? 3 : 4;
}
} // namespace

std::optional<MpegFrameHeader> decodeFrameHeader(const unsigned char* bytes) {
    // These are the eleven sync bits: all of the first byte and the top three of the second.
    if (bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int sampleRateIndex = (bytes[2] >> 2) & 3;
    // Version 1 and layer 0 are reserved; bit rate 0 is "free", 15 forbidden.
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
        sampleRateIndex == 3)
        return std::nullopt;

    MpegFrameHeader header;
    header.version = versionBits == 3   ? MpegFrameHeader::Version::Mpeg1
                     : versionBits == 2 ? MpegFrameHeader::Version::Mpeg2
                                        : MpegFrameHeader::Version::Mpeg25;
    // The layer field counts down: bits 3 give layer I, and bits 1 give layer III.
    header.layer = 4 - layerBits;
    header.protectedByCrc = (bytes[1] & 1) == 0;
    // bitRateIndex is 1 to 14 by now, so the index minus one stays within the row.
    header.bitRate = BitRates[bitRateTable(header.version, header.layer)][bitRateIndex - 1] * 1000;
    header.sampleRate = SampleRates[static_cast<int>(header.version)][sampleRateIndex];
    header.padded = ((bytes[2] >> 1) & 1) != 0;
    header.mono = (bytes[3] >> 6) == 3;

    const bool mpeg1 = header.version == MpegFrameHeader::Version::Mpeg1;
    const int padding = header.padded ? 1 : 0;
    if (header.layer == 1) {
        header.samplesPerFrame = 384;
        header.frameBytes = (12 * header.bitRate / header.sampleRate + padding) * 4;
    } else if (header.layer == 2 || mpeg1) {
        header.samplesPerFrame = 1152;
        // For MPEG-1 layer III at 128000 bit/s and 44100 Hz, 144 × 128000 / 44100 gives 417 after
        // integer division, or 418 when padded.
        header.frameBytes = 144 * header.bitRate / header.sampleRate + padding;
    } else {
        header.samplesPerFrame = 576;
        // MPEG-2 and 2.5 layer III frames hold half the samples, so they take half the bytes.
        header.frameBytes = 72 * header.bitRate / header.sampleRate + padding;
    }
    return header;
}

int lowestBitRate(MpegFrameHeader::Version version, int layer) {
    // Columns 0 and 13 hold bit rate indices 1 and 14, the ends of each row.
    return BitRates[bitRateTable(version, layer)][0] * 1000;
}

int highestBitRate(MpegFrameHeader::Version version, int layer) {
    return BitRates[bitRateTable(version, layer)][13] * 1000;
}

} // namespace sundrask
