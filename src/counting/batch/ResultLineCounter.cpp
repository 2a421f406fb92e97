#include "counting/batch/ResultLineCounter.h"

#include <QFile>

#include <utility>

namespace sundrask {

ResultLineCounter::ResultLineCounter(QString durationPath) : m_path(std::move(durationPath)) {
    m_offset = QFile(m_path).size(); // 0 when there is no file yet
}

qsizetype ResultLineCounter::lines() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_offset))
        return m_lines;
    const QByteArray added = file.readAll();
    // Only up to the last line end: a line being written counts once it is whole.
    const qsizetype whole = added.lastIndexOf('\n') + 1;
    m_lines += added.first(whole).count('\n');
    m_offset += whole;
    return m_lines;
}

} // namespace sundrask
