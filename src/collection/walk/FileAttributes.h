#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// The attribute bits the collection rules are written in.
namespace FileAttribute {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
inline constexpr int ReparsePoint = 1024;
} // namespace FileAttribute

// The attribute bit set of a file or folder: Directory when it is a folder (links followed),
// Hidden when its name begins with ".", ReadOnly when the owner may not write it, Archive for a
// regular file, ReparsePoint for a symbolic link, and Hidden + System (without ReadOnly) for a
// folder on a kernel pseudo file system such as /proc or /sys. Throws a FileSystemFailure when
// the path cannot be read.
int fileAttributes(const QString& path);
// The same for a path given as the bytes the system calls take.
int nativeFileAttributes(const QByteArray& nativePath);

} // namespace sundrask
