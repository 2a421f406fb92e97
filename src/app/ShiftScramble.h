#pragma once

#include <QByteArray>
#include <QString>

// The key the sample list is scrambled with.
inline constexpr auto SampleListKey = "quarterm";

// A simple scrambling pair over byte codes 1..255: each byte is shifted up by the code of the
// key's next character, wrapping within 1..255 (a sum of 256 becomes 1, a difference of 0
// becomes 255). Both let pending window events run once per byte.
//
// ShiftEncode works on the UTF-8 bytes of the text and returns one character per scrambled
// byte (codes 1..255); ShiftDecode undoes that, so ShiftDecode(ShiftEncode(t, key), key) == t
// for every text without NUL characters and every non-empty key. An empty key leaves the
// bytes unshifted.
QString ShiftEncode(const QString& text, const QString& key);
QString ShiftDecode(const QString& text, const QString& key);

// The byte-level steps, one byte in, one byte out.
QByteArray ShiftEncodeBytes(const QByteArray& bytes, const QByteArray& key);
QByteArray ShiftDecodeBytes(const QByteArray& bytes, const QByteArray& key);
