#pragma once

#include <QByteArray>

namespace sundrask {

// The song without its first MPEG frame, or empty when it does not begin with one (it must
// carry no tag). In a song of a variable bit rate SoX writes a Xing header into that frame:
// without it, a reader can only estimate the length from the bit rate of the next frame over
// the audio's size.
QByteArray withoutFirstFrame(const QByteArray& song);

} // namespace sundrask
