#pragma once

#include <QByteArray>
#include <QStringList>

namespace sundrask {

// What a later start of the program and the running window say to each other.
//
// The start sends its absolute paths, in order (none at all only asks the window to come to
// the front). Every path is carried whole, whatever characters its name holds, line breaks
// included:
//   "SUNDRASK-OPEN 1\n", a 32-bit count, then per path a 32-bit byte length and its UTF-8
//   bytes (numbers big-endian).
// The window answers `Ready` and takes the paths once the start sends the byte `Confirm`; a
// window of an earlier version answers `Taken` when it has already taken them.
namespace HandOverMessage {

inline constexpr char Ready[] = "READY\n";
inline constexpr char Taken[] = "OK\n";
inline constexpr char Confirm[] = "+";
// Bounds that no real command line reaches, so a broken sender cannot make the window
// hold an unbounded amount of memory.
inline constexpr qsizetype LargestMessage = 16 * 1024 * 1024;

QByteArray encode(const QStringList& paths);

enum class Status { Incomplete, Complete, Invalid };
// Reads a message from the bytes received so far. Complete sets `paths`; Incomplete means more
// bytes are needed; Invalid means the bytes can never become a message (wrong header, a count
// or length beyond the bounds, bytes after the end).
Status decode(const QByteArray& received, QStringList* paths);

enum class AnswerStatus { Incomplete, Ready, Taken, Invalid };
// Reads the window's answer from the bytes received so far.
AnswerStatus readAnswer(const QByteArray& received);

} // namespace HandOverMessage

} // namespace sundrask
