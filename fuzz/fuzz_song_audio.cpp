// Any bytes as a song for the reading of where its audio lies and of its first frame's header,
// and for the count of the frames it holds: no input may crash, hang or throw, and what is
// found lies within the song and plays for a real length.
#include "FuzzInput.h"
#include "counting/tags/SongAudio.h"
#include "counting/tags/SongBytes.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SongBytesInMemory song(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const std::optional<SongAudio> audio = findSongAudio(song);
    if (!audio)
        return 0;
    FUZZ_CHECK(0 <= audio->start && audio->start < audio->end && audio->end <= audio->size);
    FUZZ_CHECK(audio->size == static_cast<qint64>(size));
    FUZZ_CHECK(audio->first.frameBytes >= 4 && audio->first.seconds() > 0);
    const double longest = audio->longestPossibleSeconds();
    FUZZ_CHECK(std::isfinite(longest) && longest > 0);
    if (const std::optional<double> header = audio->headerSeconds())
        FUZZ_CHECK(std::isfinite(*header) && *header > 0);
    const std::optional<double> present = secondsOfFramesPresent(song, *audio);
    FUZZ_CHECK(present.has_value()); // bytes in memory can always be read
    FUZZ_CHECK(std::isfinite(*present) && *present >= 0);
    // A frame lasts at most 1152 samples at 8 kHz and takes at least 48 bytes.
    FUZZ_CHECK(*present <= static_cast<double>(audio->end - audio->start) / 48 * 0.144 + 1e-9);
    return 0;
}
