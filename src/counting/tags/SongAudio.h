#pragma once

#include "counting/tags/MpegFrameHeader.h"
#include "counting/tags/VbrHeader.h"

#include <QtGlobal>

#include <optional>

namespace sundrask {

class SongBytes;

// Where a song's audio lies, as a decoder finds it: behind the ID3v2 tags at its front (several
// may stand one after the other), from the first frame that another frame follows, to the
// ID3v1, APE and Lyrics3 tags at its end.
struct SongAudio {
    MpegFrameHeader first;
    qint64 start = 0; // the first frame's offset
    qint64 end = 0;   // the offset just past the audio
    qint64 size = 0;  // the song's size, tags at its end included
    // The header in the first frame telling the song's frame count; that frame holds no audio.
    std::optional<VbrHeader> vbr;

    // The longest the audio's bytes could play: every frame at the lowest bit rate its version
    // and layer allow. A claim beyond it is of audio the bytes cannot hold.
    double longestPossibleSeconds() const;
    // How far a length may lie beyond the audio's and still be a fair claim of it: a header's
    // count may include its own frame, a reader that does not know the header plays that frame
    // as silence, and a length tag holds whole milliseconds.
    double toleranceSeconds() const { return 2 * first.seconds() + 0.001; }
    // How long the song lasts by its header's count; nothing without a header.
    std::optional<double> headerSeconds() const;
    // The header claims audio the song does not hold: it counts more bytes than the song holds
    // behind its first frame (the song was cut short), or more frames than those bytes could.
    bool headerClaimsMoreThanHeld() const;
};

// Finds the song's audio; nothing when no frame is found near its front. Reads only the song's
// first frames and last bytes.
std::optional<SongAudio> findSongAudio(const SongBytes& song);

// The length of the complete frames the song holds from its first frame to the end of its
// audio, the header frame left out: what a decoder plays. A frame cut short at the end does not
// count; bytes that are no frame of the stream (damage, a tag in the middle) are passed over.
// Nothing when the song cannot be read to the end.
std::optional<double> secondsOfFramesPresent(const SongBytes& song, const SongAudio& audio);

} // namespace sundrask
