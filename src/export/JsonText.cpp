/*
 * Builds JSON pieces by hand: strings escaped byte by byte from their UTF-8, paths that fall back
 * to base64 when their bytes are not UTF-8, and millisecond counts as fixed three-decimal numbers.
 */
#include "export/JsonText.h"

namespace sundrask {

void appendJsonString(QByteArray& out, QStringView text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    // Because the loop works on UTF-8 bytes, bytes 0x80 and above pass through unescaped, which
    // keeps multibyte characters intact.
    for (const char byte : text.toUtf8()) {
        const auto code = static_cast<unsigned char>(byte);
        switch (code) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (code < 0x20) {
                out += "\\u00";
                out += Hex[code >> 4];
                out += Hex[code & 0xf];
            } else {
                out += byte;
            }
        }
    }
    out += '"';
}

bool isValidUtf8(const QByteArray& bytes) {
    // This is a round trip: invalid bytes decode to replacement characters that encode back
    // differently, so the comparison fails.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

void appendJsonPath(QByteArray& out, const QByteArray& pathBytes) {
    if (isValidUtf8(pathBytes)) {
        appendJsonString(out, QString::fromUtf8(pathBytes));
        return;
    }
    out += "{\"base64\":\"";
    out += pathBytes.toBase64();
    out += "\"}";
}

QByteArray jsonMilliseconds(qint64 milliseconds) {
    const QByteArray sign = milliseconds < 0 ? "-" : "";
    // Negated as unsigned, so the most negative qint64 does not overflow; -5 gives magnitude 5,
    // then "-", "0", "." and "005".
    const quint64 magnitude = milliseconds < 0 ? 0 - static_cast<quint64>(milliseconds)
                                               : static_cast<quint64>(milliseconds);
    return sign + QByteArray::number(magnitude / 1000) + '.' +
           QByteArray::number(magnitude % 1000).rightJustified(3, '0');
}

} // namespace sundrask
