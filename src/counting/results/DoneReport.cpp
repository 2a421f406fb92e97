/*
 * Builds the "Done." message from reports that each come back empty when there is nothing to tell,
 * so doneMessage can drop them. The path reports share pathListReport's heading, capped list and
 * count of the rest.
 */
#include "counting/results/DoneReport.h"

namespace sundrask {

QString doneMessage(const QStringList& reports) {
    QString message = QStringLiteral("Done.");
    for (const QString& report : reports)
        if (!report.isEmpty())
            message += QStringLiteral("\n\n") + report;
    return message;
}

QString pathListReport(const QString& heading, const QStringList& paths, qsizetype pathsShown) {
    if (paths.isEmpty())
        return {};
    QString report = heading;
    // With 13 paths and pathsShown 10, ten lines follow the heading, then "... and 3 more"; with
    // AllPaths the minimum is the list's size and no tail appears.
    for (const QString& path : paths.first(std::min(paths.size(), pathsShown)))
        report += u'\n' + path;
    if (paths.size() > pathsShown)
        report += QStringLiteral("\n... and %1 more").arg(paths.size() - pathsShown);
    return report;
}

QString unmeasuredSongsReport(const QStringList& songs, const SongResults& results,
                              qsizetype pathsShown) {
    QStringList paths;
    for (const qsizetype position : results.unmeasured())
        paths.append(songs.value(position - 1));
    return pathListReport(QStringLiteral("SoX could not measure %1 of the %2 songs:")
                              .arg(paths.size())
                              .arg(results.size()),
                          paths, pathsShown);
}

QString lyingLengthTagsReport(const QStringList& songs, const QList<qsizetype>& liars,
                              qsizetype pathsShown) {
    QStringList paths;
    for (const qsizetype position : liars)
        paths.append(songs.value(position - 1));
    return pathListReport(QStringLiteral("%1 of the %2 songs have a length tag or header that "
                                         "disagrees with their audio; their audio was measured:")
                              .arg(paths.size())
                              .arg(songs.size()),
                          paths, pathsShown);
}

QString repeatedListingsReport(qsizetype repeatedListings) {
    if (repeatedListings <= 0)
        return {};
    return QStringLiteral("%1 songs are listed more than once; each was counted once.")
        .arg(repeatedListings);
}

} // namespace sundrask
