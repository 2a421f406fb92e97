#include "counting/batch/GroupOutput.h"

#include "counting/results/DurationNumber.h"

namespace sundrask {

namespace {
constexpr int FirstSignalStatus = 128;

// "<letter> <number>" or "<letter> <number> <number>": the numbers, or none.
std::optional<QList<qsizetype>> markerNumbers(const QString& line, QChar letter, int count) {
    if (line.size() < 3 || line.at(0) != letter || line.at(1) != u' ')
        return std::nullopt;
    const QList<QStringView> words = QStringView(line).mid(2).split(u' ');
    if (words.size() != count)
        return std::nullopt;
    QList<qsizetype> numbers;
    for (const QStringView word : words) {
        if (word.isEmpty())
            return std::nullopt;
        for (const QChar c : word)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        bool ok = false;
        numbers.append(word.toLongLong(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

std::optional<double> figureOf(const QString& line) {
    return leadingNumber(line.trimmed());
}
} // namespace

std::optional<QList<std::optional<double>>> figuresOfGroup(const GroupOutput& output,
                                                           qsizetype songCount) {
    if (!output.status || *output.status < 0 || *output.status >= FirstSignalStatus)
        return std::nullopt;
    const int failures = *output.status;
    const QStringList& lines = output.lines;
    const QString mark = QLatin1String(MarkFigure);
    QList<std::optional<double>> figures;
    figures.reserve(songCount);
    if (failures == 0) {
        // Every song printed a figure: pairs of figure and mark, whatever the figure reads.
        if (lines.size() != 2 * songCount)
            return std::nullopt;
        for (qsizetype i = 0; i < songCount; ++i) {
            if (lines.at(2 * i + 1) != mark)
                return std::nullopt;
            figures.append(figureOf(lines.at(2 * i)));
        }
        return figures;
    }
    // A mark alone is a song SoX could not open. A song that printed the mark's own figure
    // would be read as one more song: the count of songs then does not match.
    qsizetype at = 0;
    int alone = 0;
    while (at < lines.size() && figures.size() < songCount) {
        if (lines.at(at) == mark) {
            figures.append(std::nullopt);
            ++alone;
            at += 1;
        } else if (at + 1 < lines.size() && lines.at(at + 1) == mark) {
            figures.append(figureOf(lines.at(at)));
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    // A status above the songs without a figure: SoX failed to close one it measured, which
    // one start per song would count as a failure, so the group cannot be read here.
    if (at != lines.size() || figures.size() != songCount || alone != failures)
        return std::nullopt;
    return figures;
}

void readGroupOutputs(const QStringList& fileLines, QHash<qsizetype, GroupOutput>& outputs) {
    GroupOutput* open = nullptr;
    qsizetype openLine = 0;
    for (const QString& line : fileLines) {
        if (const auto start = markerNumbers(line, u'g', 1)) {
            openLine = start->at(0);
            open = &outputs[openLine];
            *open = GroupOutput();
            continue;
        }
        if (const auto end = markerNumbers(line, u'e', 2)) {
            if (open && end->at(0) == openLine && end->at(1) <= 255)
                open->status = static_cast<int>(end->at(1));
            open = nullptr;
            continue;
        }
        if (open)
            open->lines.append(line);
    }
}

} // namespace sundrask
