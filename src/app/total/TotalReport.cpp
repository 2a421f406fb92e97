/*
 * Turns one count's findings into the total mode's outputs: the per-song lines and total lines for
 * standard output, the report paragraphs for standard error, and the single JSON object. Song
 * positions are 1-based throughout, matching what the results' duration() and unmeasured() use.
 * Seconds are turned into whole milliseconds before they reach JSON.
 */
#include "app/total/TotalReport.h"

#include "counting/results/DoneReport.h"
#include "export/JsonText.h"
#include "export/TerminalPath.h"

#include <cmath>

namespace sundrask {

namespace {
QString shownPath(const QString& path) {
    // The songs' paths are text, so their quoted form is valid UTF-8 too.
    return QString::fromUtf8(terminalPath(path.toUtf8()));
}

// A missing duration and one too large to show both become JSON null.
QByteArray jsonSeconds(std::optional<double> seconds) {
    const std::optional<qint64> milliseconds = seconds ? wholeMilliseconds(*seconds) : std::nullopt;
    return milliseconds ? jsonMilliseconds(*milliseconds) : QByteArray("null");
}

// `positions` are 1-based song numbers. value() gives an empty path for a position outside the
// list instead of failing.
void appendPathArray(QByteArray& out, const QStringList& songs, const QList<qsizetype>& positions) {
    out += '[';
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJsonPath(out, songs.value(positions.at(i) - 1).toUtf8());
    }
    out += ']';
}
} // namespace

// The comparison is written negated so that NaN fails it too.
std::optional<qint64> wholeMilliseconds(double seconds) {
    // Far beyond any real total, and what the clock text cannot show either.
    if (!(std::abs(seconds) < 1e12))
        return std::nullopt;
    const double whole = std::trunc(seconds);
    // Splitting the whole seconds from the fraction keeps the rounding within the fraction. For
    // example, 12.3456 gives 12000 + round(345.6) = 12346. Likewise, -1.5 gives -1000 + (-500) =
    // -1500.
    return static_cast<qint64>(whole) * 1000 +
           static_cast<qint64>(std::nearbyint((seconds - whole) * 1000.0));
}

QByteArray leftOutLine(const LeftOutPath& leftOut) {
    // Empty bytes are written as '' so that the line still shows where the path stands.
    const QByteArray path = leftOut.given.isEmpty() ? "''" : terminalPath(leftOut.given);
    return "sundrask: " + path + ' ' + leftOut.reason.toUtf8() + "; left out";
}

QByteArray totalText(const TotalReport& report, bool songs, Platform& platform) {
    QByteArray out;
    if (songs) {
        const CountFindings& findings = report.findings;
        // One line per song in list order. The clock uses the same text as the window's count, and
        // an unmeasured song shows "-".
        for (qsizetype position = 1; position <= findings.songs.size(); ++position) {
            const std::optional<double> seconds = findings.results.duration(position);
            out += seconds ? countTimeText(*seconds, platform).clock.toUtf8() : "-";
            out += '\t' + terminalPath(findings.songs.at(position - 1).toUtf8()) + '\n';
        }
    }
    return out + report.totalText.toUtf8() + '\n';
}

QByteArray totalReports(const TotalReport& report) {
    const CountFindings& findings = report.findings;
    QStringList shown;
    for (const QString& song : findings.songs)
        shown.append(shownPath(song));
    QStringList paragraphs;
    QStringList repeated;
    // The "(counted as …)" part appears only when the listing reached the song through a different
    // path.
    for (const RepeatedListing& listing : report.repeated)
        repeated.append(listing.path == listing.countedAs
                            ? shownPath(listing.path)
                            : shownPath(listing.path) + QStringLiteral(" (counted as ") +
                                  shownPath(listing.countedAs) + u')');
    for (const QString& paragraph :
         {unmeasuredSongsReport(shown, findings.results, AllPaths),
          lyingLengthTagsReport(shown, findings.overruled, AllPaths),
          pathListReport(repeatedListingsReport(repeated.size()), repeated, AllPaths)})
        if (!paragraph.isEmpty())
            paragraphs.append(paragraph);
    // Paragraphs with nothing to say are dropped. The result ends in one line break, which callers
    // that add their own can chop off.
    return paragraphs.isEmpty() ? QByteArray() : paragraphs.join(u"\n\n").toUtf8() + '\n';
}

QByteArray totalJson(const TotalReport& report, bool songs) {
    const CountFindings& findings = report.findings;
    // Built by hand so the keys always come in this order. Each array writes a comma only before
    // its second and later elements.
    QByteArray out = "{\"songs\":" + QByteArray::number(findings.songs.size());
    out += ",\"seconds\":" + jsonSeconds(findings.totalSeconds);
    out += ",\"clock\":";
    appendJsonString(out, report.time.clock);
    out += ",\"words\":";
    appendJsonString(out, report.time.words);
    out += ",\"not_measured\":";
    appendPathArray(out, findings.songs, findings.results.unmeasured());
    out += ",\"overruled\":";
    appendPathArray(out, findings.songs, findings.overruled);
    out += ",\"repeated\":[";
    for (qsizetype i = 0; i < report.repeated.size(); ++i) {
        out += i > 0 ? ",{\"path\":" : "{\"path\":";
        appendJsonPath(out, report.repeated.at(i).path.toUtf8());
        out += ",\"counted_as\":";
        appendJsonPath(out, report.repeated.at(i).countedAs.toUtf8());
        out += '}';
    }
    out += ']';
    out += ",\"left_out\":[";
    for (qsizetype i = 0; i < report.leftOut.size(); ++i) {
        out += i > 0 ? ",{\"path\":" : "{\"path\":";
        appendJsonPath(out, report.leftOut.at(i).given);
        out += ",\"reason\":";
        appendJsonString(out, report.leftOut.at(i).reason);
        out += '}';
    }
    out += ']';
    // Only with `songs`: every song with its seconds, or null when it was not measured.
    if (songs) {
        out += ",\"durations\":[";
        for (qsizetype position = 1; position <= findings.songs.size(); ++position) {
            out += position > 1 ? ",{\"path\":" : "{\"path\":";
            appendJsonPath(out, findings.songs.at(position - 1).toUtf8());
            out += ",\"seconds\":" + jsonSeconds(findings.results.duration(position)) + '}';
        }
        out += ']';
    }
    return out + "}\n";
}

} // namespace sundrask
