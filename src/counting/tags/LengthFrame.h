#pragma once

namespace TagLib::MPEG {
class File;
}

namespace sundrask {

// The song's ID3v2 tag, the one in front that SoX reads, holds a length frame. TagLib's frame
// factory renames ID3v2.2 frames to their ID3v2.4 names as it reads them, so an ID3v2.2 "TLE"
// frame is found as "TLEN" too.
bool holdsLengthFrame(TagLib::MPEG::File& song);

} // namespace sundrask
