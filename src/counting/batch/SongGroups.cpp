/*
 * Splits song indexes into consecutive groups. Each group closes when it reaches the computed size
 * or its byte budget, and every playlist name is cut out into a group of its own.
 */
#include "counting/batch/SongGroups.h"

#include "counting/batch/GroupOutput.h"

#include <algorithm>

namespace sundrask {

bool isPlaylistName(const QString& path) {
    return path.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive);
}

QList<QList<qsizetype>> planSongGroups(const QStringList& paths, int interpreters) {
    const qsizetype songs = paths.size();
    QList<QList<qsizetype>> groups;
    if (songs == 0)
        return groups;
    // As many groups as the largest size needs, but at least one per interpreter.
    const qsizetype fewest = (songs + MostSongsPerStart - 1) / MostSongsPerStart;
    // Example: 10 songs and 4 interpreters, when fewest is at most 4, give count 4 and size
    // ceil(10/4) = 3, so groups of 3, 3, 3 and 1.
    const qsizetype count = std::max<qsizetype>(fewest, std::min<qsizetype>(interpreters, songs));
    const qsizetype size = (songs + count - 1) / count;

    QList<qsizetype> group;
    qsizetype bytes = 0;
    const auto close = [&] {
        if (!group.isEmpty())
            groups.append(group);
        group.clear();
        bytes = 0;
    };
    for (qsizetype i = 0; i < songs; ++i) {
        const QString& path = paths.at(i);
        if (isPlaylistName(path)) {
            close();
            groups.append(QList<qsizetype>{i});
            continue;
        }
        const qsizetype pathBytes = path.size() * 3; // UTF-8 never takes more
        // A group closes on bytes only when it is not empty, so a single over-long path still gets
        // a group of its own.
        if (group.size() == size || (!group.isEmpty() && bytes + pathBytes > MostGroupPathBytes))
            close();
        group.append(i);
        bytes += pathBytes;
    }
    close();
    return groups;
}

} // namespace sundrask
