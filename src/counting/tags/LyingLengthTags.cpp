/*
 * Turns each song's SoX figure and length tag reading into verdicts in two passes.
 * judgeLengthClaims settles cut-short songs at once from the frames they hold, and lists the
 * others whose figure no audio length explains. Once those are measured again as frameless copies,
 * settleLengthTags lets the second figure replace the first where they disagree.
 */
#include "counting/tags/LyingLengthTags.h"

#include "base/PeriodicYield.h"
#include "counting/AbsoluteSongPath.h"

namespace sundrask {

LengthClaimVerdicts judgeLengthClaims(const QStringList& songs, const LengthTagReadings& readings,
                                      SongResults& results) {
    LengthClaimVerdicts verdicts;
    // Counting a song's frames reads all of it.
    PeriodicYield yield;
    for (qsizetype position = 1; position <= results.size(); ++position) {
        const std::optional<double> seconds = results.duration(position);
        // Positions run from 1; an unmeasured song, or one past the readings or the list, is
        // passed over.
        if (!seconds || position > readings.size() || position > songs.size())
            continue;
        const LengthTagReading& reading = readings.at(position - 1);
        if (!reading.headerClaimsMoreThanHeld) {
            if (tagDisagreesWithAudio(*seconds, reading))
                verdicts.toMeasureAgain.append(position);
            continue;
        }
        yield.yieldWhenDue();
        const std::optional<double> present =
            secondsOfFramesPresentIn(absoluteSongPath(songs.at(position - 1)));
        if (!present) {
            results.setUnmeasured(position);
        } else if (*seconds > *present + reading.toleranceSeconds ||
                   lengthsDisagree(*seconds, *present)) {
            // Either side counts: against 180 s of frames, 240 s lies beyond any tolerance, and
            // 170 s differs by 10 s where min(1, 18) = 1 s is allowed; both become 180 s.
            results.setMeasured(position, *present);
            verdicts.overruled.append(position);
        }
    }
    return verdicts;
}

QList<qsizetype> settleLengthTags(SongResults& results, const SongResults& second,
                                  const QList<qsizetype>& again) {
    QList<qsizetype> liars;
    for (const qsizetype position : again) {
        if (!results.contains(position) || !second.contains(position))
            continue;
        const std::optional<double> first = results.duration(position);
        const std::optional<double> copy = second.duration(position);
        if (!copy) {
            results.setUnmeasured(position);
        } else if (first && lengthsDisagree(*first, *copy)) {
            // Both figures came from SoX: only now is it sure that the frame, not the reading
            // of the audio, was wrong.
            results.setMeasured(position, *copy);
            liars.append(position);
        }
    }
    return liars;
}

} // namespace sundrask
