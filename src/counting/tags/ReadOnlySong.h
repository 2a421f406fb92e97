#pragma once

#include <QString>

namespace sundrask {

// Opens a song for reading only and returns its file descriptor, or -1 when it is not a
// regular file or cannot be opened. A pipe, a device or a folder is never opened at all:
// opening a pipe can block and opening a device can have effects of its own. The caller
// closes the descriptor.
int openSongReadOnly(const QString& songPath);

} // namespace sundrask
