#pragma once

#include "base/RepeatedListing.h"
#include "counting/CountFindings.h"
#include "counting/results/CountTime.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace sundrask {

class Platform;

// A path given to the total mode, or found in the walk of a folder given, that is not counted,
// and why ("does not exist").
struct LeftOutPath {
    QByteArray given; // the argument's bytes, or the found path's
    QString reason;
};

// Everything the total mode reports of one count.
struct TotalReport {
    CountFindings findings;
    QString totalText;  // the three lines of the total box, as "Copy Time To Clipboard" gives them
    TotalTimeText time; // the total's clock and words
    QList<LeftOutPath> leftOut;
    QList<RepeatedListing> repeated; // the listings that reached a song counted already
};

// A song's or the total's seconds as whole milliseconds, rounded as the clock text rounds them;
// nothing for a figure no clock could show (not finite, or beyond a trillion seconds).
std::optional<qint64> wholeMilliseconds(double seconds);

// "sundrask: PATH REASON; left out", the path as a terminal shows it.
QByteArray leftOutLine(const LeftOutPath& leftOut);

// Standard output without --json: with `songs`, one line a song first (its clock text, or "-"
// when it was not measured, a tab, its path as a terminal shows it), then the three lines, each
// ended by a line break.
QByteArray totalText(const TotalReport& report, bool songs, Platform& platform);

// Standard error after a count without --json: the "Done." message's reports with every path,
// as terminal lines, a blank line between two; empty when there is nothing to report.
QByteArray totalReports(const TotalReport& report);

// Standard output with --json: one object and a line break; "durations" only with `songs`.
QByteArray totalJson(const TotalReport& report, bool songs);

} // namespace sundrask
