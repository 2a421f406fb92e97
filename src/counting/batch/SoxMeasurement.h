#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sundrask {

class ErrorTrap;
class ProgressState;
class SongResults;
class WorkingFiles;

// A file for SoX to measure: the song at this position of the count's list (1 to N), or a
// private copy of it.
struct SongToMeasure {
    qsizetype position = 0;
    QString path;
};

// The count's one write-run-read cycle: writes the batch for the songs (one line per group of
// songs, BatchLine.h), runs it on every core with the progress bar moving as groups finish, reads
// what each group printed and records each song's figure or failure. A group whose output does
// not account for every one of its songs is split in halves and measured again, until groups of
// one; a song alone that SoX cannot account for is a song it could not measure. So every song
// gets the figure one SoX start for it alone would give, whatever else its group held.
class SoxMeasurement {
public:
    // `interpreters` as for batchInterpreterCount: 0 means one per usable core.
    SoxMeasurement(ProgressState& bar, QString sox, const WorkingFiles& files, int interpreters);

    // Measures the songs, recording in `results`, at each song's position, its figure or that it
    // was not measured. A song that is not a regular file is not handed to SoX (it could block
    // SoX for good) and is not measured. False when the batch could not be written or started or
    // its results read (the error box has said why), or the program is closing (every process
    // of the run was stopped): then no result can be trusted.
    bool measure(ErrorTrap& trap, const QList<SongToMeasure>& songs, SongResults& results);

private:
    using Group = QList<SongToMeasure>;
    // One batch run over the groups; the groups whose output did not account for their songs
    // are added to `unaccounted`.
    bool measureRound(ErrorTrap& trap, const QList<Group>& groups, SongResults& results,
                      QList<Group>& unaccounted);
    // The songs that are regular files; every other one is recorded as not measured. Shows
    // each song on the bar as it goes.
    QList<SongToMeasure> regularFiles(ErrorTrap& trap, const QList<SongToMeasure>& songs,
                                      SongResults& results);
    // Writes one line per group; returns how many were written (all, unless a write failed).
    qsizetype writeBatch(ErrorTrap& trap, const QList<Group>& groups);
    bool runBatch(ErrorTrap& trap, const QList<Group>& groups, qsizetype lines);
    QString markPath() const;
    QString resultPrefix() const;
    QString resultPath(int interpreter) const;

    ProgressState& m_bar;
    QString m_sox;
    const WorkingFiles& m_files;
    int m_interpreters;
    int m_runInterpreters = 1; // of the current round
};

} // namespace sundrask
