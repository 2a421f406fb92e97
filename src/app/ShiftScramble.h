#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// The key the sample list is scrambled with.
inline constexpr auto SampleListKey = "quarterm";

// A simple scrambling pair over byte codes 1..255: each byte is shifted up by the code of the
// key's next character, wrapping within 1..255 (a sum of 256 becomes 1, a difference of 0
// becomes 255). Both let pending window events run once per byte.
//
// shiftEncode works on the UTF-8 bytes of the text and returns one character per scrambled
// byte (codes 1..255); shiftDecode undoes that, so shiftDecode(shiftEncode(t, key), key) == t
// for every text without NUL characters and every non-empty key. An empty key leaves the
// bytes unshifted.
QString shiftEncode(const QString& text, const QString& key);
QString shiftDecode(const QString& text, const QString& key);

// The byte-level steps, one byte in, one byte out.
QByteArray shiftEncodeBytes(const QByteArray& bytes, const QByteArray& key);
QByteArray shiftDecodeBytes(const QByteArray& bytes, const QByteArray& key);

} // namespace sundrask
