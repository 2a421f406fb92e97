#pragma once

#include <QString>

// The text as one word for /bin/sh that nothing inside it can change: single quotes, with
// each "'" written as '\''.
QString ShellQuoted(const QString& text);

// The path made absolute, so SoX can never read it as an option ("-...") or a command ("|...").
QString AbsoluteSongPath(const QString& path);

// The batch line that measures one song: the tool in information mode with the duration
// option, its standard output appended to the duration file. Every path is quoted; the song's
// path is made absolute first. Ends with "\n".
QString BatchLine(const QString& toolPath, const QString& songPath, const QString& durationPath);

// The line that stands for a song that is not a regular file (a pipe, a device, a folder, a
// vanished file): it runs nothing and writes nothing, so the song adds 0 and the batch cannot
// block opening it. Ends with "\n".
QString SkippedBatchLine(const QString& songPath);
