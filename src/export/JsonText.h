#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// The pieces of JSON text the program writes (the total for scripts). Written by hand rather
// than with QJsonDocument: a path whose bytes are not valid UTF-8 must keep every byte, and
// durations are written to the millisecond, as the clock text shows them.

// A JSON string, in double quotes: `"` and `\` escaped, control characters (below 32) as \n, \t,
// \r, \b, \f or \u00XX, everything else as its UTF-8 bytes.
void appendJsonString(QByteArray& out, QStringView text);

// A file's path as its bytes: a JSON string when the bytes are valid UTF-8 (every byte survives
// decoding), otherwise the object {"base64":"..."} holding the bytes in standard base64 with
// padding, so that no byte is lost either way.
void appendJsonPath(QByteArray& out, const QByteArray& pathBytes);

// Whether the bytes are valid UTF-8: they decode without a replacement and encode back to the
// same bytes.
bool isValidUtf8(const QByteArray& bytes);

// Whole milliseconds as a JSON number with exactly three decimals: 2851250 -> 2851.250,
// -5 -> -0.005.
QByteArray jsonMilliseconds(qint64 milliseconds);

} // namespace sundrask
