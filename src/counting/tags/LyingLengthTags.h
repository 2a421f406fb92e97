#pragma once

#include "counting/results/SongResults.h"
#include "counting/tags/LengthTag.h"

#include <QList>
#include <QStringList>

namespace sundrask {

// How a count deals with songs whose length claim lies. SoX trusts a length frame, and a Xing
// header's frame count, over the audio, so each song has its tag and first frame read
// (LengthTag.h). A song whose header claims more audio than the song holds (it was cut short)
// has the frames it holds counted, and their length decides. A song whose SoX figure disagrees with
// its audio otherwise is measured a second time, as a private copy without the length frame, and
// that figure decides.

// The reading of each song of the count's list, by position (1 to N); a song whose tag was not
// read has a reading without a claim.
using LengthTagReadings = QList<LengthTagReading>;

// What the count's SoX figures and the readings decide, positions in list order.
struct LengthClaimVerdicts {
    // Songs whose figure was of audio they do not hold, or disagreed with the frames they hold:
    // their figure is now the length of those frames.
    QList<qsizetype> overruled;
    // Songs whose figure is not their audio's length (tagDisagreesWithAudio), to measure again.
    QList<qsizetype> toMeasureAgain;
};

// Judges the measured songs' figures in `results` against their readings. Where the song's
// header claims more than the song holds, the frames it holds are counted (reading the song,
// only ever for reading): a figure beyond their length and the tolerance, or
// one that disagrees with it (lengthsDisagree), is replaced by it; a song that can no longer be
// read is left not measured. Lets window events run now and then.
LengthClaimVerdicts judgeLengthClaims(const QStringList& songs, const LengthTagReadings& readings,
                                      SongResults& results);

// Lets the second measure of each song at the `again` positions decide, given `second`, the
// duration file read after that measure. A song whose copy SoX measured at a figure its first
// disagrees with (lengthsDisagree, the copy's figure as the audio's) takes the copy's figure and
// is a liar; one whose copy SoX could not measure is not measured; for any other (the copy's
// figure agrees, or there is none) the first figure stands to the millisecond. Returns the
// liars' positions in list order.
QList<qsizetype> settleLengthTags(SongResults& results, const SongResults& second,
                                  const QList<qsizetype>& again);

} // namespace sundrask
