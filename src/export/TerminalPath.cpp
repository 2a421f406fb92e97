/*
 * Turns a path's bytes into text a terminal line can show. A path that is valid UTF-8 with no
 * control character is returned unchanged. Any other path is written in bash $'...' quoting, built
 * by walking it one UTF-8 sequence at a time and escaping special characters, controls and stray
 * bytes.
 */
#include "export/TerminalPath.h"

#include "export/JsonText.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace sundrask {

namespace {
bool isControl(char32_t code) {
    // C0 controls, DEL and the C1 range 0x80 to 0x9f, all compared as code points rather than as
    // bytes.
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

bool needsQuoting(const QByteArray& pathBytes) {
    if (!isValidUtf8(pathBytes))
        return true;
    // Decoding to code points catches C1 controls, which take two bytes in UTF-8; U+0085, for
    // example, is 0xc2 0x85.
    const QList<uint> codes = QString::fromUtf8(pathBytes).toUcs4();
    return std::any_of(codes.begin(), codes.end(), [](uint code) { return isControl(code); });
}

// The length of the one UTF-8 sequence starting at `at`, by its lead byte; 1 for a byte that
// starts no valid sequence.
qsizetype sequenceLength(const QByteArray& bytes, qsizetype at) {
    const auto lead = static_cast<unsigned char>(bytes.at(at));
    // The length comes from the lead byte alone, and the slice is checked after. A lead of 0xe2
    // followed by only one byte, or a lone continuation byte, therefore counts as one stray byte.
    const qsizetype length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (length == 1 || at + length > bytes.size() || !isValidUtf8(bytes.mid(at, length)))
        return 1;
    return length;
}
} // namespace

QByteArray terminalPath(const QByteArray& pathBytes) {
    if (!needsQuoting(pathBytes))
        return pathBytes;
    static constexpr char Hex[] = "0123456789abcdef";
    QByteArray quoted = "$'";
    for (qsizetype at = 0; at < pathBytes.size();) {
        const qsizetype length = sequenceLength(pathBytes, at);
        const QByteArray sequence = pathBytes.mid(at, length);
        at += length;
        // A single byte is its own code; a longer sequence is decoded to its one code point.
        const char32_t code = length == 1 ? static_cast<unsigned char>(sequence.front())
                                          : QString::fromUtf8(sequence).toUcs4().value(0);
        // A single byte of 128 or more here starts no valid sequence.
        if (length == 1 && code >= 0x80) {
            quoted += "\\x";
            quoted += Hex[code >> 4];
            quoted += Hex[code & 0xf];
            continue;
        }
        switch (code) {
        case '\n':
            quoted += "\\n";
            continue;
        case '\t':
            quoted += "\\t";
            continue;
        case '\r':
            quoted += "\\r";
            continue;
        case '\\':
            quoted += "\\\\";
            continue;
        case '\'':
            quoted += "\\'";
            continue;
        default:
            break;
        }
        if (isControl(code)) {
            // Every byte of it, so that bash's $'...' gives back exactly these bytes.
            for (const char byte : sequence) {
                const auto value = static_cast<unsigned char>(byte);
                quoted += "\\x";
                quoted += Hex[value >> 4];
                quoted += Hex[value & 0xf];
            }
        } else {
            quoted += sequence;
        }
    }
    quoted += '\'';
    return quoted;
}

} // namespace sundrask
