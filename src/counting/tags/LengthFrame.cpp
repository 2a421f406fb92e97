/*
 * Tells, through TagLib, whether a valid MPEG file's ID3v2 tag holds a TLEN frame, else false.
 */
#include "counting/tags/LengthFrame.h"

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace sundrask {

bool holdsLengthFrame(TagLib::MPEG::File& song) {
    if (!song.isValid() || !song.hasID3v2Tag())
        return false;
    const TagLib::ID3v2::Tag* tag = song.ID3v2Tag();
    return tag != nullptr && !tag->frameList("TLEN").isEmpty();
}

} // namespace sundrask
