#pragma once

#include <QString>
#include <QStringList>

// Small existence tests the program makes before it trusts a path. None of them shows a
// message, fails or blocks: they answer false instead. A path holding a NUL character is a
// missing path to all of them, and to every listing (see NativePath.h).

// The path's last-modified time can be read (an existing file or folder, links followed).
bool FileExists(const QString& path);
// The path is a folder (links followed).
bool IsFolder(const QString& path);
// The path opens as an existing regular file without asking for read or write access. Folders,
// pipes, devices and sockets answer false, and nothing is ever opened in a way that can block.
bool CanOpenFile(const QString& path);

// The names (no folder part) of the files in `folder` that match `pattern` ("*.mp3", "*.*";
// "*" and "?" wildcards, case ignored), hidden files included, folders left out, each one
// passing CanOpenFile: the whole path the name makes (the folder, one "/", the name) must be
// shorter than PATH_MAX bytes, as an open of it needs. Sorted by name ignoring case, the order
// users expect a folder in.
// Empty when nothing matches; throws a FileSystemFailure when the folder cannot be listed.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

// A folder name the walk refuses: it holds a control character (below 32 or from 127 to 159),
// a "?", or bytes that are not valid UTF-8 (decoded as U+FFFD). An empty name is safe.
bool HasUnsafeChars(const QString& name);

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
int FileAttributes(const QString& path);
