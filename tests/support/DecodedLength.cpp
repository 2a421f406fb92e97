/*
 * Decodes the song with mpg123 into a WAV file in a temporary folder, then asks SoX for that WAV's
 * duration in seconds.
 */
#include "support/DecodedLength.h"

#include "support/RunSox.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>

namespace sundrask {

double decodedSeconds(const QString& song) {
    QTemporaryDir folder;
    const QString wave = folder.filePath(QStringLiteral("decoded.wav"));
    QProcess decoder;
    decoder.start(QStringLiteral("mpg123"), {"-q", "--no-gapless", "-w", wave, song});
    if (!folder.isValid() || !decoder.waitForFinished(60000) || decoder.exitCode() != 0)
        qFatal("mpg123 could not decode %s: %s", qPrintable(song),
               decoder.readAllStandardError().constData());
    // SoX's -D reads the length of the decoded audio, not of the MP3.
    return runSox({"--i", "-D", wave}).toDouble();
}

} // namespace sundrask
