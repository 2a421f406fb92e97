#pragma once

#include "counting/results/SongResults.h"

#include <QString>
#include <QStringList>

#include <limits>

namespace sundrask {

// How many paths a report of the "Done." message names; a terminal has room for all of them.
inline constexpr qsizetype PathsShownInDone = 10;
inline constexpr qsizetype AllPaths = std::numeric_limits<qsizetype>::max();

// The text of the message box that ends a count: "Done.", followed by one paragraph, after a
// blank line, for each report that is not empty.
QString doneMessage(const QStringList& reports);

// A heading line, then the first `pathsShown` paths, one a line, and "... and M more" when there
// are more. Empty when there are no paths.
QString pathListReport(const QString& heading, const QStringList& paths,
                       qsizetype pathsShown = PathsShownInDone);

// "SoX could not measure K of the N songs:" and their paths, as the list names them; empty when
// every song was measured. The songs are the count's list, in the results' positions.
QString unmeasuredSongsReport(const QStringList& songs, const SongResults& results,
                              qsizetype pathsShown = PathsShownInDone);

// "L of the N songs have a length tag or header that disagrees with their audio; their audio
// was measured:" and the paths of the songs at those positions, in the order given; empty when
// there are none.
QString lyingLengthTagsReport(const QStringList& songs, const QList<qsizetype>& liars,
                              qsizetype pathsShown = PathsShownInDone);

// "K songs are listed more than once; each was counted once.", K being the listings beyond each
// song's first; empty when there are none.
QString repeatedListingsReport(qsizetype repeatedListings);

} // namespace sundrask
