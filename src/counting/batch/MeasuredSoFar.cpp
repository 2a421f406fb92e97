/*
 * Counts measured songs by reading each result file from its saved offset, carrying an unended
 * last line over to the next call, and adding a group's size for each end line naming a known
 * batch line.
 */
#include "counting/batch/MeasuredSoFar.h"

#include <QFile>

namespace sundrask {

MeasuredSoFar::MeasuredSoFar(const QStringList& resultFiles, QList<qsizetype> groupSizes)
    : m_groupSizes(std::move(groupSizes)) {
    for (const QString& path : resultFiles)
        m_files.append({path, 0, {}});
}

qsizetype MeasuredSoFar::songs() {
    for (Followed& followed : m_files) {
        QFile file(followed.path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(followed.offset))
            continue;
        const QByteArray gained = file.readAll();
        followed.offset += gained.size();
        QByteArray text = followed.partLine + gained;
        // With no newline yet, lastEnd is -1: the whole text is kept as the unended line, and only
        // an empty line reaches take.
        const qsizetype lastEnd = text.lastIndexOf('\n');
        followed.partLine = text.mid(lastEnd + 1);
        text.truncate(lastEnd + 1);
        for (const QByteArray& line : text.split('\n'))
            take(line);
    }
    return m_songs;
}

void MeasuredSoFar::take(const QByteArray& line) {
    // "e <line> <status>"; SoX's own lines begin with a digit, the group's first with "g".
    if (!line.startsWith("e "))
        return;
    bool ok = false;
    const qsizetype number = line.split(' ').value(1).toLongLong(&ok);
    // Numbers outside 1 to the number of groups are passed over rather than indexing past the
    // sizes.
    if (ok && number >= 1 && number <= m_groupSizes.size())
        m_songs += m_groupSizes.at(number - 1);
}

} // namespace sundrask
