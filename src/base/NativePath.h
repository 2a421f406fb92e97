#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sundrask {

// The bytes the system calls are given for a path, or nothing for a path that no file system can
// hold: an empty one, or one holding a NUL character. The calls would read the latter cut short
// at the NUL, as the name of another file (for a folder, the walk would find that folder inside
// itself again and again), so every file test, listing and walk takes such a path as missing.
std::optional<QByteArray> nativePath(const QString& path);

// The system opens no path of PATH_MAX bytes or more, even where each of its folders can be read
// on its own.
bool fitsPathLimit(qsizetype nativeLength);

} // namespace sundrask
