#pragma once

#include <QByteArray>
#include <QList>

namespace sundrask {

// Songs taken apart and put together frame by frame, for songs SoX made here: MPEG-1 layer III
// with no tag in front.

// The song without its first MPEG frame, or empty when it does not begin with one (it must
// carry no tag). In a song of a variable bit rate SoX writes a Xing header into that frame:
// without it, a reader can only estimate the length from the bit rate of the next frame over
// the audio's size.
QByteArray withoutFirstFrame(const QByteArray& song);

// Where each frame of the song begins, up to the last whole one; empty when the song does not
// begin with a frame.
QList<qsizetype> frameOffsets(const QByteArray& song);

// The headers encoders write into a song's first frame, in place of audio, to count its frames.
enum class FrameCountHeader { Xing, Info, Vbri };

// The song's audio frames behind a first frame of its own holding the header: the frame count
// of the audio and the bytes of the whole, as an encoder writes them. A Xing or Info header the
// song began with is replaced. Empty when the song does not begin with a frame.
QByteArray withFrameCountHeader(const QByteArray& song, FrameCountHeader header);

// The song's first `frames` frames, the header frame included, as a download that stopped
// there leaves it.
QByteArray firstFrames(const QByteArray& song, qsizetype frames);

} // namespace sundrask
