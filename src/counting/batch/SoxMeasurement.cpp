/*
 * Drives a whole measurement. regularFiles filters out what SoX must not open, planSongGroups
 * gathers the rest, and measureRound runs one round of writing the batch, running it, reading the
 * result files and recording figures. The groups of each round whose output fell short are halved
 * and fed to the next round, so the loop in measure ends with every song recorded as measured or
 * unmeasured. runBatch sets m_runInterpreters, and measureRound reads it back to know which result
 * files to read and remove. The mark file is written once and reused by every round.
 */
#include "counting/batch/SoxMeasurement.h"

#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/MainWindowState.h"
#include "base/PeriodicYield.h"
#include "base/StoppableWork.h"
#include "counting/batch/BatchInterpreters.h"
#include "counting/batch/BatchLine.h"
#include "counting/batch/GroupOutput.h"
#include "counting/batch/MeasuredSoFar.h"
#include "counting/batch/RunAndWait.h"
#include "counting/batch/SongGroups.h"
#include "counting/batch/TextFiles.h"
#include "counting/batch/WorkingFiles.h"
#include "counting/results/SongResults.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace sundrask {

namespace {
// A WAV file of one sample at 1,000,000 Hz: it always opens, and SoX gives it the figure
// 0.000001 (MarkFigure), which no song lasts.
QByteArray markBytes() {
    QByteArray wav("RIFF\x25\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x42\x0f\0\x40\x42\x0f\0"
                   "\x01\0\x08\0data\x01\0\0\0\x80",
                   45);
    return wav;
}
} // namespace

SoxMeasurement::SoxMeasurement(ProgressState& bar, QString sox, const WorkingFiles& files,
                               int interpreters)
    : m_bar(bar), m_sox(std::move(sox)), m_files(files), m_interpreters(interpreters) {}

QString SoxMeasurement::markPath() const {
    return m_files.filePath(QStringLiteral("mark.wav"));
}

QString SoxMeasurement::resultPrefix() const {
    return m_files.filePath(QStringLiteral("rate-"));
}

QString SoxMeasurement::resultPath(int interpreter) const {
    return batchResultPath(resultPrefix(), interpreter);
}

bool SoxMeasurement::measure(ErrorTrap& trap, const QList<SongToMeasure>& songs,
                             SongResults& results) {
    QList<SongToMeasure> regular;
    // Closing the window stops the look at the next song: a list of 50,000 songs would
    // otherwise keep the program alive after its window is gone.
    if (!runStoppable(WorkKind::Command, [&] { regular = regularFiles(trap, songs, results); }))
        return false;
    if (regular.isEmpty())
        return true;
    const QString mark = markPath();
    // The mark is written only when absent, because writeBytesToFile refuses a file that already
    // exists. Later counts reuse the one already there.
    if (!QFileInfo::exists(mark) && !trap.step(152, [&] { writeBytesToFile(markBytes(), mark); }))
        return false;

    QStringList paths;
    for (const SongToMeasure& song : regular)
        paths.append(song.path);
    QList<Group> groups;
    // planSongGroups returns indexes into `paths`, which lists `regular` in the same order, so
    // each index picks back the right song.
    for (const QList<qsizetype>& planned :
         planSongGroups(paths, batchInterpreterCount(m_interpreters, regular.size()))) {
        Group group;
        for (const qsizetype index : planned)
            group.append(regular.at(index));
        groups.append(group);
    }
    while (!groups.isEmpty()) {
        QList<Group> unaccounted;
        if (!measureRound(trap, groups, results, unaccounted))
            return false;
        // Halves until every song is accounted for; a song alone that is not, SoX could not
        // measure.
        groups.clear();
        for (const Group& group : unaccounted) {
            // A single song that fell short is recorded rather than requeued, which is what lets
            // the loop end.
            if (group.size() == 1) {
                results.setUnmeasured(group.first().position);
                continue;
            }
            // An odd group gives the smaller half first: 5 songs become 2 and 3.
            const qsizetype half = group.size() / 2;
            groups.append(group.first(half));
            groups.append(group.sliced(half));
        }
    }
    return true;
}

QList<SongToMeasure> SoxMeasurement::regularFiles(ErrorTrap& trap,
                                                  const QList<SongToMeasure>& songs,
                                                  SongResults& results) {
    QList<SongToMeasure> regular;
    PeriodicYield yield;
    const qsizetype songCount = songs.size();
    for (qsizetype i = 1; i <= songCount; ++i) { // step 154
        const SongToMeasure& song = songs.at(i - 1);
        trap.step(156, [&] { yield.yieldWhenDue(); });
        trap.step(160, [&] {
            // i counts from 1, so the last song shows 100. With 3 songs the bar reads 33, 67 and
            // 100.
            const double percent = static_cast<double>(i) / songCount * 100.0;
            m_bar.setValue(static_cast<int>(std::nearbyint(percent)));
        });
        trap.step(162,
                  [&] { m_bar.setText(QStringLiteral("Processing: ") + fileNameOf(song.path)); });
        // SoX could block for good opening a pipe or a device: only regular files are
        // measured, anything else adds 0.
        if (canOpenFile(song.path))
            regular.append(song);
        else
            results.setUnmeasured(song.position);
    } // step 170
    return regular;
}

bool SoxMeasurement::measureRound(ErrorTrap& trap, const QList<Group>& groups, SongResults& results,
                                  QList<Group>& unaccounted) {
    const QString batchPath = m_files.batchPath();
    trap.step(152, [&] { removeFile(batchPath); });
    const qsizetype lines = writeBatch(trap, groups);
    // The groups a failed write left out (a full disk) are not measured.
    for (qsizetype line = lines + 1; line <= groups.size(); ++line)
        for (const SongToMeasure& song : groups.at(line - 1))
            results.setUnmeasured(song.position);
    // With nothing written there is nothing to run, yet the round still counts as done, because
    // every song was just recorded.
    const bool ran = lines == 0 || runBatch(trap, groups, lines);
    trap.step(180, [&] { removeFile(batchPath); });
    if (!ran)
        return false;

    QHash<qsizetype, GroupOutput> outputs;
    bool read = true;
    // Reading stops at the first result file that fails, but every result file of the run is still
    // removed below.
    for (int k = 0; k < m_runInterpreters && lines > 0 && read; ++k)
        read = trap.step(182, [&] { readGroupOutputs(readTextLines(resultPath(k)), outputs); });
    for (int k = 0; k < m_runInterpreters; ++k)
        trap.step(190, [&] { removeFile(resultPath(k)); });
    if (!read)
        return false;
    trap.step(184, [&] {
        for (qsizetype line = 1; line <= lines; ++line) {
            const Group& group = groups.at(line - 1);
            // outputs is keyed by the 1-based batch line number that writeBatch gave each line. A
            // line with no output yields a default GroupOutput for figuresOfGroup to judge.
            const auto figures = figuresOfGroup(outputs.value(line), group.size());
            if (!figures) {
                unaccounted.append(group);
                continue;
            }
            for (qsizetype i = 0; i < group.size(); ++i) {
                const qsizetype position = group.at(i).position;
                // A group that is accounted for may still hold songs without a figure. Those songs
                // are recorded as unmeasured rather than retried.
                if (const std::optional<double> seconds = figures->at(i))
                    results.setMeasured(position, *seconds);
                else
                    results.setUnmeasured(position);
            }
        }
    });
    return true;
}

qsizetype SoxMeasurement::writeBatch(ErrorTrap& trap, const QList<Group>& groups) {
    const QString batchPath = m_files.batchPath();
    const QString mark = markPath();
    qsizetype lines = 0;
    for (const Group& group : groups) {
        QString line;
        trap.step(164, [&] {
            QStringList paths;
            for (const SongToMeasure& song : group)
                paths.append(song.path);
            line = groupBatchLine(lines + 1, m_sox, paths, mark);
        });
        // One failed write (a full disk, a vanished folder) would fail for every line alike:
        // report it once and run what was written.
        if (!trap.step(168, [&] { writeTextFile(line, batchPath, static_cast<int>(lines + 1)); }))
            break;
        ++lines;
    }
    return lines;
}

bool SoxMeasurement::runBatch(ErrorTrap& trap, const QList<Group>& groups, qsizetype lines) {
    qsizetype songCount = 0;
    QList<qsizetype> sizes;
    // The sizes of the written groups, in batch line order, go with the result files to
    // MeasuredSoFar, and its count drives the bar.
    for (qsizetype line = 1; line <= lines; ++line) {
        sizes.append(groups.at(line - 1).size());
        songCount += sizes.last();
    }
    // Set here for the round, so that measureRound reads and removes exactly the result files this
    // run wrote to.
    m_runInterpreters = batchInterpreterCount(m_interpreters, lines);
    QStringList resultFiles;
    for (int k = 0; k < m_runInterpreters; ++k)
        resultFiles.append(resultPath(k));

    bool ran = false;
    // Pending window events run before the bar's text changes, and again after the wait.
    trap.step(172, [] { QCoreApplication::processEvents(); });
    trap.step(174, [&] {
        m_bar.setText(QStringLiteral("Processing: counting time for ") +
                      QString::number(songCount) + QStringLiteral(" songs..."));
    });
    trap.step(176, [&] {
        MeasuredSoFar measured(resultFiles, sizes);
        WaitDisplay display;
        display.bar = &m_bar;
        display.barText = m_bar.text();
        display.itemCount = static_cast<int>(songCount);
        display.itemsDone = [&measured] { return measured.songs(); };
        m_bar.setValue(0);
        // One wait for the whole run, however many interpreters share the lines.
        const BatchCommand command =
            batchRunCommand(m_files.batchPath(), m_runInterpreters, resultPrefix());
        const int result = runAndWait(command.program, command.arguments, display);
        // Only RunStartFailed plus an error lies below RunInterrupted. Its Failure goes to the
        // trap, ran stays false, and measure gives up.
        if (result < RunInterrupted)
            throw Failure(
                QStringLiteral("The batch file %1 could not be run.").arg(m_files.batchPath()));
        // A signal or any exit code still counts as having run, because the result files decide
        // what was measured.
        ran = result != RunInterrupted;
    });
    trap.step(178, [] { QCoreApplication::processEvents(); });
    return ran;
}

} // namespace sundrask
