#include "counting/cache/RememberedSongs.h"

#include "base/PeriodicYield.h"
#include "counting/AbsoluteSongPath.h"
#include "counting/cache/DurationCache.h"
#include "counting/results/SongResults.h"

#include <algorithm>

namespace sundrask {

RememberedSongs lookUpRememberedSongs(DurationCache& cache, const QStringList& songs,
                                      SongResults& results) {
    const qsizetype songCount = songs.size();
    RememberedSongs remembered;
    remembered.identities.resize(songCount);
    remembered.lengthTagLied.resize(songCount);
    remembered.lengthTagInDoubt.resize(songCount);
    // A stat a song: tens of thousands take a noticeable fraction of a second.
    PeriodicYield yield;
    for (qsizetype i = 0; i < songCount; ++i) {
        yield.yieldWhenDue();
        const QString path = absoluteSongPath(songs.at(i));
        const DurationCache::Lookup found = cache.lookup(path);
        remembered.identities[i] = found.identity;
        if (found.remembered) {
            results.setMeasured(i + 1, found.remembered->seconds);
            remembered.lengthTagLied[i] = found.remembered->lengthTagLied;
            continue;
        }
        if (!found.identity)
            cache.forget(path);
        remembered.toMeasure.append(i + 1);
    }
    return remembered;
}

void settleRememberedLengthTags(RememberedSongs& remembered, const QList<qsizetype>& doubted,
                                const QList<qsizetype>& liars) {
    for (const qsizetype position : doubted) {
        // Both lists are in list order.
        if (std::binary_search(liars.cbegin(), liars.cend(), position))
            remembered.lengthTagLied[position - 1] = true;
        else
            remembered.lengthTagInDoubt[position - 1] = true;
    }
}

QList<qsizetype> lyingLengthTagPositions(const RememberedSongs& remembered) {
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < remembered.lengthTagLied.size(); ++i)
        if (remembered.lengthTagLied.at(i))
            positions.append(i + 1);
    return positions;
}

void rememberMeasuredSongs(DurationCache& cache, const QStringList& songs,
                           const RememberedSongs& remembered, const SongResults& results) {
    for (const qsizetype position : remembered.toMeasure) {
        const std::optional<FileIdentity>& identity = remembered.identities.at(position - 1);
        const std::optional<double> seconds = results.duration(position);
        if (identity && seconds && !remembered.lengthTagInDoubt.at(position - 1))
            cache.remember(absoluteSongPath(songs.at(position - 1)), *identity, *seconds,
                           remembered.lengthTagLied.at(position - 1));
    }
}

} // namespace sundrask
