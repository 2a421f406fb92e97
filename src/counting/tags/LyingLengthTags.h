#pragma once

#include "counting/results/SongResults.h"
#include "counting/tags/LengthTag.h"

#include <QList>

namespace sundrask {

// How a count deals with songs whose length frame lies. SoX trusts the frame, so each song
// with a frame also has its tag read (LengthTag.h); a song whose SoX figure disagrees with its
// audio is measured a second time, as a private copy without the frame, and that figure
// decides.

// The length tag of each song of the count's list, by position (1 to N); a song whose tag was
// not read, or holds no length frame, has a reading without a verdict.
using LengthTagReadings = QList<LengthTagReading>;

// The positions, in list order, of the measured songs whose SoX figure is not their audio's
// length (tagDisagreesWithAudio).
QList<qsizetype> songsToMeasureAgain(const SongResults& results, const LengthTagReadings& readings);

// Lets the second measure of each song at the `again` positions decide, given `second`, the
// duration file read after that measure. A song whose copy SoX measured more than one second
// away from its first figure takes the copy's figure and is a liar; one whose copy SoX could
// not measure is not measured; for any other (the copy's figure agrees, or there is none) the
// first figure stands to the millisecond. Returns the liars' positions in list order.
QList<qsizetype> settleLengthTags(SongResults& results, const SongResults& second,
                                  const QList<qsizetype>& again);

} // namespace sundrask
