#pragma once

#include <QByteArray>
#include <QStringList>

namespace sundrask {

// What a later start of the program sends to the running window: the absolute paths it was
// given, in order (none at all only asks the window to come to the front). Every path is
// carried whole, whatever characters its name holds, line breaks included:
//   "SUNDRASK-OPEN 1\n", a 32-bit count, then per path a 32-bit byte length and its UTF-8
//   bytes (numbers big-endian).
// The window answers `Answer` once the paths are in its lists.
namespace HandOverMessage {

inline constexpr char Answer[] = "OK\n";
// Bounds that no real command line reaches, so a broken sender cannot make the window
// hold an unbounded amount of memory.
inline constexpr qsizetype LargestMessage = 16 * 1024 * 1024;

QByteArray encode(const QStringList& paths);

enum class Status { Incomplete, Complete, Invalid };
// Reads a message from the bytes received so far. Complete sets `paths`; Incomplete means more
// bytes are needed; Invalid means the bytes can never become a message (wrong header, a count
// or length beyond the bounds, bytes after the end).
Status decode(const QByteArray& received, QStringList* paths);

} // namespace HandOverMessage

} // namespace sundrask
