#include "counting/tags/LengthTag.h"

#include "counting/tags/LengthFrame.h"
#include "counting/tags/ReadOnlySong.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>

#include <cmath>
#include <limits>
#include <utility>

#include <unistd.h>

namespace sundrask {

namespace {

// The lowest and highest bit rates, in kbit/s, a frame of the song's MPEG version and layer
// may have; {0, 0} when they are not known.
std::pair<int, int> bitRateRange(const TagLib::MPEG::Properties& properties) {
    const bool mpeg1 = properties.version() == TagLib::MPEG::Header::Version1;
    switch (properties.layer()) {
    case 1:
        return mpeg1 ? std::pair{32, 448} : std::pair{32, 256};
    case 2:
        return mpeg1 ? std::pair{32, 384} : std::pair{8, 160};
    case 3:
        return mpeg1 ? std::pair{32, 320} : std::pair{8, 160};
    default:
        return {0, 0};
    }
}

LengthTagReading readStream(TagLib::IOStream& stream) {
    LengthTagReading reading;
    try {
        // The tag first, without the audio properties: a song without a length frame costs
        // no more than its tag.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (!holdsLengthFrame(file))
            return reading;
        reading.hasLengthFrame = true;
        // These properties never look at the tag's frames: the Xing/Info or VBRI frame count
        // of the first frame, else its bit rate over the audio's size.
        const TagLib::MPEG::Properties properties(&file, TagLib::AudioProperties::Average);
        const int milliseconds = properties.lengthInMilliseconds();
        // Zero or less is no length: no frame was found, or a header's count overflowed.
        if (milliseconds <= 0)
            return reading;
        const double seconds = milliseconds / 1000.0;
        if (properties.xingHeader() != nullptr) {
            reading.audioFromHeader = true;
            reading.shortestSeconds = seconds;
            reading.longestSeconds = seconds;
        } else {
            const std::pair<int, int> rates = bitRateRange(properties);
            if (properties.bitrate() <= 0 || rates.first <= 0)
                return reading;
            reading.shortestSeconds = seconds * properties.bitrate() / rates.second;
            reading.longestSeconds = seconds * properties.bitrate() / rates.first;
        }
        reading.audioSeconds = seconds;
    } catch (...) {
        // Whatever the library meets in a damaged file, the answer is only "no verdict".
        return LengthTagReading{reading.hasLengthFrame, std::nullopt, false, 0, 0};
    }
    return reading;
}

} // namespace

LengthTagReading readLengthTag(const QString& songPath) {
    const int descriptor = openSongReadOnly(songPath);
    if (descriptor < 0)
        return {};
    // Read-only all the way down: the stream refuses to write, and the descriptor could not.
    // Once open, the stream owns the descriptor and closes it.
    TagLib::FileStream stream(descriptor, true);
    if (!stream.isOpen()) {
        ::close(descriptor);
        return {};
    }
    return readStream(stream);
}

LengthTagReading readLengthTagOfBytes(const QByteArray& song) {
    if (song.size() > static_cast<qsizetype>(std::numeric_limits<unsigned int>::max()))
        return {};
    TagLib::ByteVectorStream stream(
        TagLib::ByteVector(song.constData(), static_cast<unsigned int>(song.size())));
    return readStream(stream);
}

bool lengthsDisagree(double soxSeconds, double audioSeconds) {
    return std::fabs(soxSeconds - audioSeconds) > 1.0;
}

bool tagDisagreesWithAudio(double soxSeconds, const LengthTagReading& reading) {
    if (!reading.hasVerdict() || !lengthsDisagree(soxSeconds, *reading.audioSeconds))
        return false;
    return soxSeconds < reading.shortestSeconds || soxSeconds > reading.longestSeconds;
}

} // namespace sundrask
