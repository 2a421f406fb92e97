/*
 * Reads the duration cache for a count's songs and writes back what the count measured, through
 * one RememberedSongs whose lists are all indexed by position minus one. lookUpRememberedSongs
 * must run first, before SoX, so each identity is that of the file before it was measured.
 * settleRememberedLengthTags then marks the measured songs' length tags. rememberMeasuredSongs
 * comes last, since it reads those marks to decide what to store, and lyingLengthTagPositions can
 * be asked once the marks are in.
 */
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
    // A batch: one short read of the database, and a stat a song (and, on a file system without
    // status-change times, a few blocks read): a fraction of the time between two yields.
    constexpr qsizetype BatchSongs = 64;
    PeriodicYield yield;
    QStringList paths;
    // With 130 songs, first takes 0, 64 and 128, and the last batch holds 2 paths.
    for (qsizetype first = 0; first < songCount; first += BatchSongs) {
        yield.yieldWhenDue();
        paths.clear();
        for (qsizetype i = first; i < qMin(songCount, first + BatchSongs); ++i)
            paths.append(absoluteSongPath(songs.at(i)));
        const QList<DurationCache::Lookup> found = cache.lookUp(paths);
        // The k-th lookup is read as that of the k-th path, so it belongs to song first + k at
        // result position first + k + 1: k 3 in the batch from 64 is position 68.
        for (qsizetype k = 0; k < found.size(); ++k) {
            const qsizetype i = first + k;
            remembered.identities[i] = found.at(k).identity;
            if (found.at(k).remembered) {
                results.setMeasured(i + 1, found.at(k).remembered->seconds);
                remembered.lengthTagLied[i] = found.at(k).remembered->lengthTagLied;
                continue;
            }
            // A song that cannot be examined loses its row but is still queued for SoX.
            if (!found.at(k).identity)
                cache.forget(paths.at(k));
            remembered.toMeasure.append(i + 1);
        }
    }
    return remembered;
}

void settleRememberedLengthTags(RememberedSongs& remembered, const QList<qsizetype>& doubted,
                                const QList<qsizetype>& liars) {
    // A doubted position missing from liars is marked in doubt; a liar that is not also doubted
    // gets no mark here.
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
