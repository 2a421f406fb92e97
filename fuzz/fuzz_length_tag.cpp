// Any bytes as a song for the length tag reader and for the removal of the length frame: no
// input may crash, hang or throw, a length found is a real length, and a song the frame was
// taken out of holds no length frame any more.
#include "counting/tags/FramelessCopy.h"
#include "counting/tags/LengthTag.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray song =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const LengthTagReading reading = readLengthTagOfBytes(song);
    if (reading.audioSeconds) {
        if (!reading.hasLengthFrame)
            __builtin_trap(); // the audio is only looked at for a song with a length frame
        if (!(std::isfinite(*reading.audioSeconds) && *reading.audioSeconds > 0))
            __builtin_trap();
    }
    if (reading.hasLengthFrame) {
        const QByteArray withoutFrame = withoutLengthFrame(song);
        if (!withoutFrame.isEmpty() && readLengthTagOfBytes(withoutFrame).hasLengthFrame)
            __builtin_trap();
    }
    return 0;
}
