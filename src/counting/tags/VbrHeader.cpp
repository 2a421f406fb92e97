#include "counting/tags/VbrHeader.h"

namespace sundrask {

namespace {
quint32 bigEndian32(QByteArrayView bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = at; i < at + 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(i));
    return value;
}

// Where a Xing or Info header begins: right after the side information, which decoders read
// from behind the header and its check, so an empty frame's data starts there.
qsizetype xingOffset(const MpegFrameHeader& header) {
    const bool mpeg1 = header.version == MpegFrameHeader::Version::Mpeg1;
    const qsizetype sideInformation = mpeg1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    return 4 + (header.protectedByCrc ? 2 : 0) + sideInformation;
}

// A VBRI header always stands 32 bytes behind the frame header.
constexpr qsizetype VbriOffset = 36;
} // namespace

std::optional<VbrHeader> readVbrHeader(QByteArrayView frame, const MpegFrameHeader& header) {
    if (header.layer != 3)
        return std::nullopt;
    const qsizetype end = std::min<qsizetype>(frame.size(), header.frameBytes);
    const qsizetype xing = xingOffset(header);
    // "Xing" or "Info", 32 flag bits, then the frame count when flag 1 is set.
    if (xing + 12 <= end) {
        const QByteArrayView magic = frame.sliced(xing, 4);
        if (magic == "Xing" || magic == "Info") {
            const quint32 flags = bigEndian32(frame, xing + 4);
            const quint32 frames = bigEndian32(frame, xing + 8);
            if ((flags & 1) == 0 || frames == 0)
                return std::nullopt;
            VbrHeader vbr{magic == "Xing" ? VbrHeader::Kind::Xing : VbrHeader::Kind::Info, frames,
                          std::nullopt};
            // The byte count follows the frame count when flag 2 is set.
            if ((flags & 2) != 0 && xing + 16 <= end)
                vbr.bytes = bigEndian32(frame, xing + 12);
            return vbr;
        }
    }
    // "VBRI", version, delay, quality, the byte count, then the frame count.
    if (VbriOffset + 18 <= end && frame.sliced(VbriOffset, 4) == "VBRI") {
        const quint32 frames = bigEndian32(frame, VbriOffset + 14);
        if (frames != 0)
            return VbrHeader{VbrHeader::Kind::Vbri, frames, bigEndian32(frame, VbriOffset + 10)};
    }
    return std::nullopt;
}

double vbrHeaderSeconds(const VbrHeader& vbr, const MpegFrameHeader& header) {
    return static_cast<double>(vbr.frames) * header.samplesPerFrame / header.sampleRate;
}

} // namespace sundrask
