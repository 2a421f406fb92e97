#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace sundrask {

// How many songs SoX has measured so far while the batch runs, for the progress bar: the songs
// of every group whose end line (BatchLine.h) has reached its result file. Each call reads only
// what the files gained since the last one.
class MeasuredSoFar {
public:
    // The interpreters' result files, and the number of songs of each batch line (index 0 is
    // line 1).
    MeasuredSoFar(const QStringList& resultFiles, QList<qsizetype> groupSizes);

    qsizetype songs();

private:
    struct Followed {
        QString path;
        qint64 offset = 0;
        QByteArray partLine; // a line not yet ended
    };
    void take(const QByteArray& line);

    QList<Followed> m_files;
    QList<qsizetype> m_groupSizes;
    qsizetype m_songs = 0;
};

} // namespace sundrask
