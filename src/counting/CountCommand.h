#pragma once

#include "counting/tags/LyingLengthTags.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace sundrask {

class ErrorTrap;
class WorkingFiles;
class MainWindowState;
class Platform;

// "Start Counting": measures every song of the resolved list with SoX in one batch run, adds
// the durations and writes the total into the total box.
class CountCommand : public QObject {
    Q_OBJECT
public:
    CountCommand(MainWindowState& state, Platform& platform, QObject* parent = nullptr);

    bool isCounting() const { return m_counting; }

    // How many interpreters run the batch side by side; 0, the default, means one per core the
    // program may use (BatchInterpreters.h).
    void setBatchInterpreters(int count) { m_batchInterpreters = count; }

public slots:
    void start();

private:
    // The count of a list that is not empty, from finding SoX to the "Done." box. With no SoX
    // that can run, or no working folder, it shows the error box and no total. "Done." tells how
    // many listings named a song already counted.
    void countSongs(ErrorTrap& trap, const QStringList& songs, qsizetype repeatedListings);
    // Writes one batch line for each of the songs at these positions (1 to N), in that order,
    // run by the given SoX program. With `readings`, also reads each song's length tag into it.
    // False when the program began to close meanwhile: the writing stopped half-way.
    bool writeBatch(ErrorTrap& trap, const QString& sox, const QStringList& songs,
                    const QList<qsizetype>& positions, const QString& batchPath,
                    const QString& durationPath, LengthTagReadings* readings = nullptr);
    void writeBatchLines(ErrorTrap& trap, const QString& sox, const QStringList& songs,
                         const QList<qsizetype>& positions, const QString& batchPath,
                         const QString& durationPath, LengthTagReadings* readings);
    // Measures again, as private copies without their length frame, the songs at `again` (their
    // SoX figure is not their audio's length), and lets those figures decide
    // (LyingLengthTags.h). Returns
    // the liars' positions; nothing when the program is closing and the batch was stopped, or
    // it could not be started, which leaves no total.
    std::optional<QList<qsizetype>> measureAudioOfLyingTags(ErrorTrap& trap, const QString& sox,
                                                            const QStringList& songs,
                                                            const QList<qsizetype>& again,
                                                            const WorkingFiles& files,
                                                            SongResults& results);
    // Runs the batch, its lines shared among the interpreters, and waits for all of them with
    // the progress display; false when it could not be started (the error box has said so) or
    // the program is closing and every process of the run was stopped.
    bool runBatch(ErrorTrap& trap, const QString& batchPath, qsizetype songCount);

    MainWindowState& m_state;
    Platform& m_platform;
    // True while a count runs; a second click meanwhile does nothing.
    bool m_counting = false;
    int m_batchInterpreters = 0;
};

} // namespace sundrask
