#pragma once

#include <QString>

// The batch file holds one line per song. Each line appends exactly one result line to the
// duration file, naming the song by its position in the list, never by its path:
//
//     <position> <what SoX printed>      the song was measured, e.g. "12 215.484082"
//     <position> failed                  SoX could not measure it (or it was not handed to SoX)
//
// A result line is a few dozen bytes written by one printf, so by one write() on a descriptor
// opened with O_APPEND ("... >> file"): several interpreters appending to one duration file at
// once can never interleave or lose lines. ReadResultLines (SongResults.h) reads them back.

// The word a result line holds instead of a duration.
inline constexpr char FailedResultWord[] = "failed";

// The text as one word for /bin/sh that nothing inside it can change: single quotes, with
// each "'" written as '\''.
QString ShellQuoted(const QString& text);

// The path made absolute, so SoX can never read it as an option ("-...") or a command ("|...").
QString AbsoluteSongPath(const QString& path);

// The batch line that measures the song at the position (1 to N) in the list: the tool in
// information mode with the duration option; when it succeeds, "<position> <its output>" is
// appended to the duration file, otherwise "<position> failed". Every path is quoted; the
// song's path is made absolute first. Ends with "\n".
QString BatchLine(qsizetype position, const QString& toolPath, const QString& songPath,
                  const QString& durationPath);

// The line that stands for a song that is not a regular file (a pipe, a device, a folder, a
// vanished file): it runs nothing, so the batch cannot block opening it, and only appends
// "<position> failed" to the duration file. Ends with "\n".
QString SkippedBatchLine(qsizetype position, const QString& songPath, const QString& durationPath);
