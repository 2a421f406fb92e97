/*
 * Checks a double-clicked files-list entry and hands it to the desktop, showing one message when a
 * check fails.
 */
#include "collection/PlaySong.h"

#include "base/ApplicationTitle.h"
#include "base/FileTests.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "collection/walk/WildcardPattern.h"

#include <QFileInfo>
#include <QUrl>

namespace sundrask {

void playFilesListEntry(MainWindowState& state, Platform& platform, int row) {
    if (row < 0 || row >= state.files.count())
        return;
    const QString song = state.files.at(row);
    static const WildcardPattern mp3(QStringLiteral("*.mp3"));
    QString problem;
    // Only the first failure is kept: a vanished song never reaches the MP3 test.
    if (!fileExists(song))
        problem = QStringLiteral("This song no longer exists:");
    else if (!canOpenFile(song) || !mp3.matches(song.section(u'/', -1)))
        problem = QStringLiteral("Only MP3 files are played from here:");
    else if (!platform.openUrl(QUrl::fromLocalFile(QFileInfo(song).absoluteFilePath())))
        problem = QStringLiteral("No program to play this song could be started:");
    // An empty problem means the desktop took the song; the message puts the song on its own line.
    if (!problem.isEmpty())
        platform.message(problem + u'\n' + song, applicationTitle());
}

} // namespace sundrask
