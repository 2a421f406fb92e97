#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// Small existence tests the program makes before it trusts a path. None of them shows a
// message, fails or blocks: they answer false instead. A path holding a NUL character is a
// missing path to all of them, and to every listing (see NativePath.h).

// The path's last-modified time can be read (an existing file or folder, links followed).
bool fileExists(const QString& path);
// The path is a folder (links followed).
bool isFolder(const QString& path);
// The path opens as an existing regular file without asking for read or write access. Folders,
// pipes, devices and sockets answer false, and nothing is ever opened in a way that can block.
bool canOpenFile(const QString& path);

} // namespace sundrask
