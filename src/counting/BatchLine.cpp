/*
 * Builds /bin/sh batch lines with every path single-quoted and the song's made absolute.
 */
#include "counting/BatchLine.h"

#include <QFileInfo>

QString ShellQuoted(const QString& text) {
    QString quoted = text;
    // it's becomes 'it'\''s': close the quote, an escaped quote, reopen.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString AbsoluteSongPath(const QString& path) {
    if (path.startsWith(u'/'))
        return path;
    return QFileInfo(path).absoluteFilePath();
}

QString BatchLine(const QString& toolPath, const QString& songPath, const QString& durationPath) {
    return ShellQuoted(toolPath) + QStringLiteral(" --i -D ") +
           ShellQuoted(AbsoluteSongPath(songPath)) + QStringLiteral(" >> ") +
           ShellQuoted(durationPath) + u'\n';
}

QString SkippedBatchLine(const QString& songPath) {
    // The shell's ":" command does nothing, so this line runs no program.
    return QStringLiteral(": not a regular file: ") + ShellQuoted(AbsoluteSongPath(songPath)) +
           u'\n';
}
