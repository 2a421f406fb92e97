#pragma once

#include <QString>

// Small existence tests the program makes before it trusts a path. None of them shows a
// message, fails or blocks: they answer false instead.

// The path's last-modified time can be read (an existing file or folder, links followed).
bool FileExists(const QString& path);
// The path is a folder (links followed).
bool IsFolder(const QString& path);
// The path opens as an existing regular file without asking for read or write access. Folders,
// pipes, devices and sockets answer false, and nothing is ever opened in a way that can block.
bool CanOpenFile(const QString& path);
