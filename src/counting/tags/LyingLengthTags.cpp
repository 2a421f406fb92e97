#include "counting/tags/LyingLengthTags.h"

namespace sundrask {

QList<qsizetype> songsToMeasureAgain(const SongResults& results,
                                     const LengthTagReadings& readings) {
    QList<qsizetype> positions;
    for (qsizetype position = 1; position <= results.size(); ++position) {
        const std::optional<double> seconds = results.duration(position);
        if (seconds && position <= readings.size() &&
            tagDisagreesWithAudio(*seconds, readings.at(position - 1)))
            positions.append(position);
    }
    return positions;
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
