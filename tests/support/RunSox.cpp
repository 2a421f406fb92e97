/*
 * Runs the installed SoX as a child process and returns its trimmed output; soxSeconds uses the
 * --i -D form to read a song's duration.
 */
#include "support/RunSox.h"

#include <QProcess>
#include <QtGlobal>

namespace sundrask {

QByteArray runSox(const QStringList& arguments) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    // Waits up to one minute.
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        qFatal("sox %s failed: %s", qPrintable(arguments.join(u' ')),
               sox.readAllStandardError().constData());
    return sox.readAllStandardOutput().trimmed();
}

double soxSeconds(const QString& song) {
    return runSox({"--i", "-D", song}).toDouble();
}

} // namespace sundrask
