#include "counting/tags/LengthTag.h"

#include "counting/tags/LengthFrame.h"
#include "counting/tags/ReadOnlySong.h"
#include "counting/tags/SongAudio.h"
#include "counting/tags/SongBytes.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <unistd.h>

namespace sundrask {

namespace {

// Whether the tag holds a length frame; false for a tag the library cannot read.
bool tagHoldsLengthFrame(TagLib::IOStream& stream) {
    try {
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        return holdsLengthFrame(file);
    } catch (...) {
        return false;
    }
}

LengthTagReading readSong(TagLib::IOStream& stream, const SongBytes& bytes) {
    LengthTagReading reading;
    reading.hasLengthFrame = tagHoldsLengthFrame(stream);
    const std::optional<SongAudio> audio = findSongAudio(bytes);
    if (!audio)
        return reading;
    reading.headerClaimsMoreThanHeld = audio->headerClaimsMoreThanHeld();
    reading.toleranceSeconds = audio->toleranceSeconds();
    // The audio's own length is only asked of a song with a length frame.
    if (!reading.hasLengthFrame || reading.headerClaimsMoreThanHeld)
        return reading;
    if (const std::optional<double> header = audio->headerSeconds()) {
        reading.audioFromHeader = true;
        reading.audioSeconds = *header;
        reading.shortestSeconds = *header;
        reading.longestSeconds = *header;
        return reading;
    }
    const MpegFrameHeader& first = audio->first;
    const double bits = static_cast<double>(audio->end - audio->start) * 8.0;
    reading.audioSeconds = bits / first.bitRate;
    reading.shortestSeconds = bits / highestBitRate(first.version, first.layer);
    reading.longestSeconds = bits / lowestBitRate(first.version, first.layer);
    return reading;
}

} // namespace

LengthTagReading readLengthTag(const QString& songPath) {
    const int descriptor = openSongReadOnly(songPath);
    if (descriptor < 0)
        return {};
    // Read-only all the way down: the stream refuses to write, and the descriptor could not.
    // Once open, the stream owns the descriptor and closes it; the audio is read from the same
    // descriptor by position, which leaves the stream's own position alone.
    TagLib::FileStream stream(descriptor, true);
    if (!stream.isOpen()) {
        ::close(descriptor);
        return {};
    }
    return readSong(stream, SongBytesOfFile(descriptor));
}

LengthTagReading readLengthTagOfBytes(const QByteArray& song) {
    if (song.size() > static_cast<qsizetype>(std::numeric_limits<unsigned int>::max()))
        return {};
    TagLib::ByteVectorStream stream(
        TagLib::ByteVector(song.constData(), static_cast<unsigned int>(song.size())));
    return readSong(stream, SongBytesInMemory(song));
}

std::optional<double> secondsOfFramesPresentIn(const QString& songPath) {
    const int descriptor = openSongReadOnly(songPath);
    if (descriptor < 0)
        return std::nullopt;
    const SongBytesOfFile bytes(descriptor);
    std::optional<double> seconds;
    if (const std::optional<SongAudio> audio = findSongAudio(bytes))
        seconds = secondsOfFramesPresent(bytes, *audio);
    ::close(descriptor);
    return seconds;
}

bool lengthsDisagree(double claimedSeconds, double audioSeconds) {
    return std::fabs(claimedSeconds - audioSeconds) > std::min(1.0, audioSeconds / 10.0);
}

bool tagDisagreesWithAudio(double soxSeconds, const LengthTagReading& reading) {
    if (!reading.hasVerdict() || !lengthsDisagree(soxSeconds, *reading.audioSeconds))
        return false;
    return soxSeconds < reading.shortestSeconds || soxSeconds > reading.longestSeconds;
}

} // namespace sundrask
