#include "counting/batch/BatchLine.h"

#include "base/ErrorTrap.h"

namespace sundrask {

QString shellQuoted(const QString& text) {
    // /bin/sh ends a line at a NUL, and with it the quotes: the rest would run as commands.
    if (text.contains(QChar(u'\0')))
        throw Failure(QStringLiteral("A path holding a NUL character cannot be written into "
                                     "the batch."));
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString groupBatchLine(qsizetype line, const QString& toolPath, const QStringList& songPaths,
                       const QString& markPath) {
    const QString number = QString::number(line);
    const QString mark = u' ' + shellQuoted(markPath);
    // case $((<line> % ${1:-1})) in "${2:-0}") printf 'g <line>\n'; <sox> --i -D <song> <mark>
    // ...; printf 'e <line> %d\n' $? ;; esac
    QString text = QStringLiteral("case $((") + number +
                   QStringLiteral(" % ${1:-1})) in \"${2:-0}\") printf 'g ") + number +
                   QStringLiteral("\\n'; ") + shellQuoted(toolPath) + QStringLiteral(" --i -D");
    for (const QString& song : songPaths)
        text += u' ' + shellQuoted(song) + mark;
    text += QStringLiteral("; printf 'e ") + number + QStringLiteral(" %d\\n' $? ;; esac\n");
    return text;
}

} // namespace sundrask
