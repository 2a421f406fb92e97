#include "counting/batch/BatchLine.h"

#include "counting/AbsoluteSongPath.h"

#include "base/ErrorTrap.h"

namespace sundrask {

namespace {
// printf '<position> failed\n' >> '<duration file>'
QString appendFailure(qsizetype position, const QString& durationPath) {
    return QStringLiteral("printf '%1 %2\\n' >> ")
               .arg(position)
               .arg(QLatin1String(FailedResultWord)) +
           shellQuoted(durationPath);
}

// case $((<share> % ${1:-1})) in "${2:-0}") <command> ;; esac
QString inShare(qsizetype share, const QString& command) {
    return QStringLiteral("case $((%1 % ${1:-1})) in \"${2:-0}\") ").arg(share) + command +
           QStringLiteral(" ;; esac\n");
}
} // namespace

QString shellQuoted(const QString& text) {
    // /bin/sh ends a line at a NUL, and with it the quotes: the rest would run as commands.
    if (text.contains(QChar(u'\0')))
        throw Failure(QStringLiteral("A path holding a NUL character cannot be written into "
                                     "the batch."));
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString batchLine(qsizetype position, const QString& toolPath, const QString& songPath,
                  const QString& durationPath, std::optional<qsizetype> share) {
    // The assignment's status is SoX's, so a SoX that fails leaves a failure line, not a
    // number of nothing. Its output only ever reaches printf as an argument.
    // SoX prints a dozen bytes; cutting whatever it printed keeps the result line one write().
    return inShare(share.value_or(position),
                   QStringLiteral("d=$(") + shellQuoted(toolPath) + QStringLiteral(" --i -D ") +
                       shellQuoted(absoluteSongPath(songPath)) + QStringLiteral(") && printf '") +
                       QString::number(position) + QStringLiteral(" %.64s\\n' \"$d\" >> ") +
                       shellQuoted(durationPath) + QStringLiteral(" || ") +
                       appendFailure(position, durationPath));
}

QString skippedBatchLine(qsizetype position, const QString& durationPath,
                         std::optional<qsizetype> share) {
    // The song's path is left out: it is not needed, and no path is safe for the shell (one
    // holding a NUL cannot be quoted at all).
    return inShare(share.value_or(position), QStringLiteral(": not a regular file; ") +
                                                 appendFailure(position, durationPath));
}

} // namespace sundrask
