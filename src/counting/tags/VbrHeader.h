#pragma once

#include "counting/tags/MpegFrameHeader.h"

#include <QByteArrayView>

#include <optional>

namespace sundrask {

// The header an encoder writes into the first frame of a song, in place of audio, to tell the
// song's frame count: "Xing" (a variable bit rate), "Info" (the same at a constant one) or
// Fraunhofer's "VBRI". The count is of the whole song as it was written, however much of it the
// file still holds.
struct VbrHeader {
    enum class Kind { Xing, Info, Vbri };
    Kind kind = Kind::Xing;
    quint32 frames = 0;
    // The song's bytes from this frame to the end of its last, when the header tells them.
    std::optional<quint32> bytes;
};

// The header in `frame`, the first frame's bytes (as many as the song holds, up to the frame's
// end), whose decoded header is `header`. Nothing when the frame holds none, or one without a
// frame count, or a count of 0 (readers take that for no header at all). Only layer III frames
// carry one.
std::optional<VbrHeader> readVbrHeader(QByteArrayView frame, const MpegFrameHeader& header);

// How long the song lasts by the header's count: frames times the frame's samples.
double vbrHeaderSeconds(const VbrHeader& vbr, const MpegFrameHeader& header);

} // namespace sundrask
