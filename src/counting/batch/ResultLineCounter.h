#pragma once

#include <QString>

namespace sundrask {

// Counts the result lines SoX's run appends to the duration file, so that progress can say how
// many songs have been measured while the run goes on. Only what is appended after the counter
// was made counts (a second run appends to the lines of the first); each call reads only the
// bytes added since the last one.
class ResultLineCounter {
public:
    explicit ResultLineCounter(QString durationPath);

    // The complete lines appended so far; a file that cannot be read counts what was counted.
    qsizetype lines();

private:
    QString m_path;
    qint64 m_offset = 0;
    qsizetype m_lines = 0;
};

} // namespace sundrask
