/*
 * Scrambles text by shifting each UTF-8 byte up by the next key byte, and unscrambles it by
 * shifting down, wrapping within 1..255. The byte functions do the arithmetic; the text functions
 * convert through UTF-8 and Latin-1.
 */
#include "app/ShiftScramble.h"

#include "base/StoppableWork.h"

namespace sundrask {

namespace {

// Scrambling runs at start-up and on a button press; the window keeps responding meanwhile,
// and a closing program stops it there.
void letPendingEventsRun() {
    letEventsRun();
}

} // namespace

QByteArray shiftEncodeBytes(const QByteArray& bytes, const QByteArray& key) {
    QByteArray result(bytes.size(), Qt::Uninitialized);
    qsizetype keyPosition = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        letPendingEventsRun();
        const int c = static_cast<unsigned char>(bytes.at(i));
        const int k = key.isEmpty() ? 0 : static_cast<unsigned char>(key.at(keyPosition));
        if (!key.isEmpty() && ++keyPosition >= key.size())
            keyPosition = 0;
        // Worked: byte 200 with key byte 100 sums to 300, which wraps to 45; decoding gives 45 -
        // 100 = -55, plus 255, which is 200 again.
        int v = c + k;
        if (v >= 256)
            v -= 255;
        result[i] = static_cast<char>(v);
    }
    return result;
}

QByteArray shiftDecodeBytes(const QByteArray& bytes, const QByteArray& key) {
    QByteArray result(bytes.size(), Qt::Uninitialized);
    qsizetype keyPosition = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        letPendingEventsRun();
        const int b = static_cast<unsigned char>(bytes.at(i));
        const int k = key.isEmpty() ? 0 : static_cast<unsigned char>(key.at(keyPosition));
        int v = b - k;
        if (v <= 0)
            v += 255;
        result[i] = static_cast<char>(v);
        // The key steps after its byte is used, as in the encoder, so both pair byte i with key
        // byte i modulo the key length.
        if (!key.isEmpty() && ++keyPosition >= key.size())
            keyPosition = 0;
    }
    return result;
}

QString shiftEncode(const QString& text, const QString& key) {
    // Latin-1 keeps each scrambled byte as one character of the same code, which lets shiftDecode
    // get the bytes back with toLatin1.
    return QString::fromLatin1(shiftEncodeBytes(text.toUtf8(), key.toUtf8()));
}

QString shiftDecode(const QString& text, const QString& key) {
    return QString::fromUtf8(shiftDecodeBytes(text.toLatin1(), key.toUtf8()));
}

} // namespace sundrask
