// Any bytes as a song for the content fingerprint, whose tag header it reads: no input may
// crash, hang or throw, and a change to the song's first or last byte changes its fingerprint.
#include "counting/cache/ContentFingerprint.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray song(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray fingerprint = contentFingerprintOfBytes(song);
    if (fingerprint.isEmpty() || contentFingerprintOfBytes(song) != fingerprint)
        __builtin_trap();
    if (song.isEmpty())
        return 0;
    for (const qsizetype changed : {qsizetype(0), song.size() - 1}) {
        QByteArray other = song;
        other[changed] = char(other[changed] ^ 0x01);
        if (contentFingerprintOfBytes(other) == fingerprint)
            __builtin_trap();
    }
    return 0;
}
