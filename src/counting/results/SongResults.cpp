#include "counting/results/SongResults.h"

#include "counting/results/DurationNumber.h"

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

std::optional<ResultLine> parseResultLine(const QString& line) {
    const qsizetype space = line.indexOf(u' ');
    if (space <= 0)
        return std::nullopt;
    bool isNumber = false;
    const QStringView digits = QStringView(line).left(space);
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qsizetype position = digits.toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    // "failed" does not begin with a number, and neither does an empty SoX output.
    return ResultLine{position, leadingNumber(line.mid(space + 1).trimmed())};
}

void readResultLines(const QStringList& lines, SongResults& results) {
    for (const QString& line : lines) {
        const std::optional<ResultLine> result = parseResultLine(line);
        if (!result || !results.contains(result->position))
            continue;
        if (result->seconds)
            results.setMeasured(result->position, *result->seconds);
        else
            results.setUnmeasured(result->position);
    }
}

} // namespace sundrask
