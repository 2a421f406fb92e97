#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sundrask {

// What a count learnt of each song of its list, by the song's position in the list, 1 to N.
// A song is either measured, with its duration in seconds, or not (SoX could not measure it,
// or no result for it was read): the latter adds 0 to the total and still counts as a song.
class SongResults {
public:
    explicit SongResults(qsizetype songCount = 0) : m_seconds(songCount) {}

    qsizetype size() const { return m_seconds.size(); }
    bool contains(qsizetype position) const { return position >= 1 && position <= size(); }

    // The song's duration in seconds, or nothing when it was not measured.
    std::optional<double> duration(qsizetype position) const { return m_seconds.at(position - 1); }
    bool isMeasured(qsizetype position) const { return duration(position).has_value(); }

    void setMeasured(qsizetype position, double seconds) { m_seconds[position - 1] = seconds; }
    void setUnmeasured(qsizetype position) { m_seconds[position - 1].reset(); }

    // The positions of the songs that were not measured, in list order.
    QList<qsizetype> unmeasured() const;

    // The sum of the measured durations, added in list order, so it never depends on the order
    // in which the results came in.
    double total() const;

private:
    QList<std::optional<double>> m_seconds;
};

} // namespace sundrask
