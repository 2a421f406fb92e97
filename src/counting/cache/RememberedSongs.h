#pragma once

#include "counting/cache/FileIdentity.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace sundrask {

class DurationCache;
class SongResults;

// What the duration cache told a count about its songs, by position (index 0 is position 1).
struct RememberedSongs {
    // Each song's file as it stood before SoX ran; none when it could not be examined.
    QList<std::optional<FileIdentity>> identities;
    // Whether the song's length tag lied: from the cache for a remembered song, from this
    // count's second measure (settleRememberedLengthTags) for a measured one.
    QList<bool> lengthTagLied;
    // A measured song whose length tag disagreed with its audio but was not proved a liar (its
    // copy could not be made, or agreed): it is not remembered, so the next count decides anew.
    QList<bool> lengthTagInDoubt;
    // The positions (1 to N) of the songs SoX must measure, in list order.
    QList<qsizetype> toMeasure;
};

// Looks up every song (by its absolute path) in the cache: a song unchanged since it was
// measured gets its remembered duration in the results; every other song is to be measured.
// The rows of songs that cannot be examined (gone) are forgotten. Lets window events run now
// and then; works on the given list alone, so a change to the lists meanwhile changes nothing.
RememberedSongs lookUpRememberedSongs(DurationCache& cache, const QStringList& songs,
                                      SongResults& results);

// Takes in what the second measure of the count decided: `doubted`, the positions whose SoX
// figure disagreed with their audio, and `liars`, those of them whose audio's figure won.
void settleRememberedLengthTags(RememberedSongs& remembered, const QList<qsizetype>& doubted,
                                const QList<qsizetype>& liars);

// The positions, in list order, of the songs whose length tag lied, remembered or measured.
QList<qsizetype> lyingLengthTagPositions(const RememberedSongs& remembered);

// Notes in the cache every song SoX measured in this count, with the identity its file had
// before SoX ran: a file changed during the count is measured again next time. Songs SoX could
// not measure, and songs whose length tag is in doubt, are left out, so they are tried again
// on every count.
void rememberMeasuredSongs(DurationCache& cache, const QStringList& songs,
                           const RememberedSongs& remembered, const SongResults& results);

} // namespace sundrask
