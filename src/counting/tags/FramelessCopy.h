#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// The private copy of a song that SoX measures instead of the song when the song's length
// frame disagrees with its audio: the song's bytes with the length frame (TLEN; TLE in
// ID3v2.2) taken out of the copy's tag, so SoX has to look at the audio.
//
// The copy is "liar-<index>.mp3" in `folder` (never named after the song, whose name is
// outside input), created there afresh with mode 0600; a file or link already standing there
// is never written through. The song itself is only ever read.
//
// Returns the copy's path. Returns an empty path, leaving nothing behind, when the song can no
// longer be read or its tag will not let go of the frame: SoX's own figure then stands. Throws
// a Failure with the system's reason when the copy cannot be written into the folder.
QString copyWithoutLengthFrame(const QString& songPath, const QString& folder, qsizetype index);

// The same removal on a song held in memory (the fuzz target feeds it bytes): the song as it
// would be saved, or empty when the tag will not let go of the frame.
QByteArray withoutLengthFrame(const QByteArray& song);

} // namespace sundrask
