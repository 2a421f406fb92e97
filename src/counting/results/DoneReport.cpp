#include "counting/results/DoneReport.h"

namespace sundrask {

namespace {
constexpr qsizetype PathsShown = 10;
} // namespace

QString doneMessage(const QStringList& reports) {
    QString message = QStringLiteral("Done.");
    for (const QString& report : reports)
        if (!report.isEmpty())
            message += QStringLiteral("\n\n") + report;
    return message;
}

QString pathListReport(const QString& heading, const QStringList& paths) {
    if (paths.isEmpty())
        return {};
    QString report = heading;
    for (const QString& path : paths.first(std::min(paths.size(), PathsShown)))
        report += u'\n' + path;
    if (paths.size() > PathsShown)
        report += QStringLiteral("\n... and %1 more").arg(paths.size() - PathsShown);
    return report;
}

QString unmeasuredSongsReport(const QStringList& songs, const SongResults& results) {
    QStringList paths;
    for (const qsizetype position : results.unmeasured())
        paths.append(songs.value(position - 1));
    return pathListReport(QStringLiteral("SoX could not measure %1 of the %2 songs:")
                              .arg(paths.size())
                              .arg(results.size()),
                          paths);
}

QString lyingLengthTagsReport(const QStringList& songs, const QList<qsizetype>& liars) {
    QStringList paths;
    for (const qsizetype position : liars)
        paths.append(songs.value(position - 1));
    return pathListReport(QStringLiteral("%1 of the %2 songs have a length tag or header that "
                                         "disagrees with their audio; their audio was measured:")
                              .arg(paths.size())
                              .arg(songs.size()),
                          paths);
}

QString repeatedListingsReport(qsizetype repeatedListings) {
    if (repeatedListings <= 0)
        return {};
    return QStringLiteral("%1 songs are listed more than once; each was counted once.")
        .arg(repeatedListings);
}

} // namespace sundrask
