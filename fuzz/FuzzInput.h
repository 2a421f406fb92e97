#pragma once

// What every fuzz target shares: turning the fuzzer's bytes into the texts the program reads,
// and stopping the run loudly when an invariant breaks.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The bytes as the program gets outside text: UTF-8, invalid sequences read as U+FFFD.
inline QString utf8Text(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Several texts in one input, separated by NUL bytes, which no path or list entry can hold.
inline QStringList textsSeparatedByNul(const std::uint8_t* data, std::size_t size) {
    QStringList texts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i)
        if (i == size || data[i] == 0) {
            texts.append(utf8Text(data + start, i - start));
            start = i + 1;
        }
    return texts;
}

// An invariant that must hold for every input; a broken one is a finding like a crash.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
