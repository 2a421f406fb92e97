/*
 * Works out the total box's expected text by adding SoX's duration for each song, then formatting
 * the sum with the program's own countTimeText.
 */
#include "support/ExpectedTotal.h"

#include "counting/results/CountTime.h"
#include "support/RunSox.h"
#include "support/ScriptedPlatform.h"

#include <QFileInfo>

namespace sundrask {

QString expectedCountResult(const QStringList& songs) {
    double total = 0;
    for (const QString& song : songs)
        total += runSox({"--i", "-D", QFileInfo(song).absoluteFilePath()}).trimmed().toDouble();
    // The scripted platform only serves as the formatting's platform argument; it needs no window.
    ScriptedPlatform platform;
    const auto [clock, words] = countTimeText(total, platform);
    return QStringLiteral("Total music collection time for %1 songs is:\n%2\n(%3)")
        .arg(songs.size())
        .arg(clock, words);
}

} // namespace sundrask
