#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// Generated songs for the benchmarks of the length frame: a few songs made by SoX (variable
// and constant bit rates), copied many times over, each copy with an ID3v2 tag of its own.
enum class LengthFrames {
    None,               // a title frame only
    Right,              // a title and a length frame holding the song's true length
    OneInAHundredLying, // as Right, but every hundredth frame says 285.67 ms ("285.67")
    NoClaim,            // a title frame only, and no Xing header in the first frame either
    OneInAHundredCut,   // as Right, but every hundredth song (one with a Xing header) holds
                        // only the first half of its bytes, the header and frame claiming all
};

// Writes `count` songs "song-0000.mp3" ... into `folder` (which must exist) and returns their
// paths; the same index is the same audio whatever the frames. Exits with a message when SoX
// or the disk fails.
QStringList makeLengthTagSongs(const QString& folder, int count, LengthFrames frames);

} // namespace sundrask
