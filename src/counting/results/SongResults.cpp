/*
 * Both queries walk the positions in order, listing or skipping the songs left without a duration;
 * index i answers position i + 1.
 */
#include "counting/results/SongResults.h"

namespace sundrask {

QList<qsizetype> SongResults::unmeasured() const {
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_seconds.size(); ++i)
        if (!m_seconds.at(i))
            positions.append(i + 1);
    return positions;
}

double SongResults::total() const {
    double total = 0.0;
    for (const std::optional<double>& seconds : m_seconds)
        if (seconds)
            total += *seconds;
    return total;
}

} // namespace sundrask
