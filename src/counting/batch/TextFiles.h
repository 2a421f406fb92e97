#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace sundrask {

// The small file routines of a count. Apart from removeFile they report every failure by
// throwing a Failure, so the calling step's error trap shows it.

// Writes the bytes into a new file created with the given permissions. The file must not exist
// yet: nothing is ever truncated, and a link standing in its place is not followed.
void writeBytesToFile(const QByteArray& bytes, const QString& path, mode_t permissions = 0600);

// Writes the text exactly as given (no line end added), in the locale's encoding. A sequence
// number of 1 or less starts the file afresh (creating or emptying it); 2 or more appends.
void writeTextFile(const QString& text, const QString& path, int sequence);

// The file's lines in order, without their line ends ("\n" or "\r\n"). A last line without a
// line end counts like the others, a line end at the very end adds no empty line, and an empty
// file gives one empty line. A missing file is a failure.
QStringList readTextLines(const QString& path);

// Lets pending window events run, then deletes the file. Never reports: a file that cannot be
// deleted stays.
void removeFile(const QString& path);

// The text after the last "/" of the path, or the whole path when it holds none.
QString fileNameOf(const QString& path);

} // namespace sundrask
