#include "counting/CountCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "base/StoppableWork.h"
#include "counting/AbsoluteSongPath.h"
#include "counting/batch/BatchInterpreters.h"
#include "counting/batch/BatchLine.h"
#include "counting/batch/RunAndWait.h"
#include "counting/batch/SoxTrial.h"
#include "counting/batch/TextFiles.h"
#include "counting/batch/ToolStaging.h"
#include "counting/batch/WorkingFiles.h"
#include "counting/cache/DurationCache.h"
#include "counting/cache/RememberedSongs.h"
#include "counting/results/CountTime.h"
#include "counting/results/DoneReport.h"
#include "counting/results/SongResults.h"
#include "counting/tags/FramelessCopy.h"
#include "counting/tags/LyingLengthTags.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <optional>

namespace sundrask {

CountCommand::CountCommand(MainWindowState& state, Platform& platform, QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform) {}

void CountCommand::start() {
    ErrorTrap trap(m_platform, ErrorLocation::StartCounting);
    if (m_counting)
        return;
    // Pressed while the resolved list is being rebuilt (the rebuild lets window events run):
    // the songs are the list that rebuild leaves. It resumes only once this handler returns, so
    // the press is taken up again from the event loop instead of waited for here.
    if (rebuildUnderWay()) {
        QTimer::singleShot(0, this, &CountCommand::start);
        return;
    }
    if (allWorkEnding()) // a press taken up again after the window was closed
        return;
    trap.step(102, [&] { m_counting = true; });

    // The songs as they stand now: the lists may change while the count yields, and the total
    // must be the total of the songs it names.
    const QStringList songs = m_state.resolved.texts();
    const qsizetype songCount = songs.size();
    const qsizetype repeatedListings = m_state.repeatedListings;

    if (songCount > 0) {
        trap.step(106, [] { QCoreApplication::processEvents(); });
        trap.step(108, [&] { m_state.setPointer(WindowPointer::Hourglass); });
        countSongs(trap, songs, repeatedListings);
    } else {
        trap.step(212, [&] {
            m_platform.message(QStringLiteral("No files added."), applicationTitle());
        });
    }
    trap.step(214, [&] { m_counting = false; });
}

void CountCommand::countSongs(ErrorTrap& trap, const QStringList& songs,
                              qsizetype repeatedListings) {
    const qsizetype songCount = songs.size();
    // Songs measured by an earlier count and unchanged since keep their duration; only the rest
    // go to SoX, and when none does, no SoX is looked for. The cache never fails a count.
    // A remembered liar is named again, with the figure its audio gave.
    DurationCache cache = DurationCache::open();
    SongResults results(songCount);
    RememberedSongs remembered = lookUpRememberedSongs(cache, songs, results);
    const QList<qsizetype>& positions = remembered.toMeasure;

    InstalledTool installed;
    std::optional<WorkingFiles> files;
    QString sox;
    if (!positions.isEmpty()) {
        trap.step(110, [&] { installed = takeInstalledTool(); });
        trap.step(112, [&] { files = WorkingFiles::open(); });
    }
    if (!installed.path.isEmpty() && files) {
        trap.step(114, [&] { stageTool(installed.bytes, files->toolPath()); });
        // Before anything is written: a SoX that cannot run would make every song add 0.
        // An empty answer: the program is closing, and the count ends without a word.
        trap.step(116, [&] { sox = runnableSox(files->toolPath(), installed.path); });
    }

    // Without a working folder or a SoX that runs nothing can be measured: the failing step has
    // said why, and the count shows no total rather than a zero one.
    QString durationPath;
    QString batchPath;
    if (files) {
        trap.step(142, [&] { durationPath = files->durationPath(); });
        trap.step(144, [&] { batchPath = files->batchPath(); });
    }
    // Whether the count has a total to show: every song was remembered, or the batch ran and
    // its results were read and settled.
    bool complete = positions.isEmpty();
    double total = 0.0;
    trap.step(146, [&] { total = 0.0; });
    trap.step(148, [&] { m_state.setTotalText(QString()); });
    if (files && !sox.isEmpty()) {
        trap.step(150, [&] { removeFile(durationPath); });
        trap.step(152, [&] { removeFile(batchPath); });
        LengthTagReadings readings(songCount);
        const bool ran =
            writeBatch(trap, sox, songs, positions, batchPath, durationPath, &readings) &&
            runBatch(trap, batchPath, positions.size());
        trap.step(180, [&] { removeFile(batchPath); });
        // A batch stopped half-way by the program closing, or one that never started, leaves
        // no total of anything.
        if (ran) {
            QStringList lines;
            if (trap.step(182, [&] { lines = readTextLines(durationPath); })) {
                complete = true;
                trap.step(184, [&] { readResultLines(lines, results); });
            }
            if (complete) {
                LengthClaimVerdicts verdicts;
                trap.step(185, [&] { verdicts = judgeLengthClaims(songs, readings, results); });
                const QList<qsizetype>& doubted = verdicts.toMeasureAgain;
                const std::optional<QList<qsizetype>> liars =
                    measureAudioOfLyingTags(trap, sox, songs, doubted, *files, results);
                complete = liars.has_value();
                if (liars) {
                    // A song measured on the frames it holds is as sure a liar as one whose
                    // copy SoX measured.
                    settleRememberedLengthTags(remembered, verdicts.overruled, verdicts.overruled);
                    settleRememberedLengthTags(remembered, doubted, *liars);
                }
            }
        }
        trap.step(190, [&] { removeFile(durationPath); });
    }
    if (complete) {
        trap.step(186, [&] { total = results.total(); });
        rememberMeasuredSongs(cache, songs, remembered, results);
    }
    cache.commit();
    if (files) {
        trap.step(192, [&] { removeFile(files->toolPath()); });
        trap.step(194, [&] { files->remove(); });
    }

    if (complete)
        trap.step(202, [&] {
            const auto [clock, words] = countTimeText(total, m_platform);
            m_state.setTotalText(QStringLiteral("Total music collection time for ") +
                                 QString::number(songCount) + QStringLiteral(" songs is:\n") +
                                 clock + u'\n' + u'(' + words + u')');
        });
    trap.step(204, [&] { m_state.setPointer(WindowPointer::Default); });
    trap.step(206, [&] { m_state.progress.setValue(0); });
    trap.step(208, [&] { m_state.progress.setText(QStringLiteral("Progress Bar")); });
    // "Done." only for a count that has a total to show, telling which songs it lacks.
    if (complete)
        trap.step(210, [&] {
            m_platform.message(
                doneMessage({unmeasuredSongsReport(songs, results),
                             lyingLengthTagsReport(songs, lyingLengthTagPositions(remembered)),
                             repeatedListingsReport(repeatedListings)}),
                applicationTitle());
        });
}

bool CountCommand::writeBatch(ErrorTrap& trap, const QString& sox, const QStringList& songs,
                              const QList<qsizetype>& positions, const QString& batchPath,
                              const QString& durationPath, LengthTagReadings* readings) {
    // Closing the window stops the writing at the next song: a batch of 50,000 lines would
    // otherwise keep the program alive for seconds after its window is gone.
    return runStoppable(WorkKind::Command, [&] {
        writeBatchLines(trap, sox, songs, positions, batchPath, durationPath, readings);
    });
}

void CountCommand::writeBatchLines(ErrorTrap& trap, const QString& sox, const QStringList& songs,
                                   const QList<qsizetype>& positions, const QString& batchPath,
                                   const QString& durationPath, LengthTagReadings* readings) {
    const qsizetype lineCount = positions.size();
    for (qsizetype i = 1; i <= lineCount; ++i) {
        trap.step(156, [] { letEventsRun(); });
        const qsizetype position = positions.at(i - 1);
        QString song;
        trap.step(158, [&] { song = songs.at(position - 1); });
        trap.step(160, [&] {
            const double percent = static_cast<double>(i) / lineCount * 100.0;
            m_state.progress.setValue(static_cast<int>(std::nearbyint(percent)));
        });
        trap.step(162, [&] {
            m_state.progress.setText(QStringLiteral("Processing: ") + fileNameOf(song));
        });
        QString line;
        trap.step(164, [&] {
            // SoX could block for good opening a pipe or a device: only regular files are
            // measured, anything else adds 0.
            line = canOpenFile(absoluteSongPath(song))
                       ? batchLine(position, sox, song, durationPath, i)
                       : skippedBatchLine(position, durationPath, i);
        });
        // Only a song whose tag holds a length frame has more of it read: the audio's first
        // frames, to hold SoX's figure against once it is known.
        if (readings)
            trap.step(167,
                      [&] { (*readings)[position - 1] = readLengthTag(absoluteSongPath(song)); });
        // One failed write (a full disk, a vanished folder) would fail for every song alike:
        // report it once and run what was written; the songs left out count as not measured.
        if (!trap.step(168, [&] { writeTextFile(line, batchPath, static_cast<int>(i)); }))
            break;
    }
}

std::optional<QList<qsizetype>>
CountCommand::measureAudioOfLyingTags(ErrorTrap& trap, const QString& sox, const QStringList& songs,
                                      const QList<qsizetype>& again, const WorkingFiles& files,
                                      SongResults& results) {
    if (again.isEmpty())
        return QList<qsizetype>();

    // The copies are named by position and measured under it, so each copy's result line comes
    // after, and replaces, the song's own in the duration file.
    QStringList copies(songs.size());
    QList<qsizetype> copied;
    for (const qsizetype position : again) {
        QString copy;
        // A copy that cannot be written (a full disk) would fail for every song alike: report
        // it once; SoX's own figure stands for the songs left without a copy.
        if (!trap.step(187, [&] {
                QCoreApplication::processEvents();
                copy = copyWithoutLengthFrame(absoluteSongPath(songs.at(position - 1)),
                                              files.folder(), position);
            }))
            break;
        // No copy (the song can no longer be read, or its tag would not let go of the frame):
        // SoX's own figure stands.
        if (!copy.isEmpty()) {
            copies[position - 1] = copy;
            copied.append(position);
        }
    }
    if (copied.isEmpty())
        return QList<qsizetype>();

    const QString batchPath = files.batchPath();
    const QString durationPath = files.durationPath();
    const bool ran = writeBatch(trap, sox, copies, copied, batchPath, durationPath) &&
                     runBatch(trap, batchPath, copied.size());
    trap.step(188, [&] { removeFile(batchPath); });
    if (!ran)
        return std::nullopt;
    QList<qsizetype> liars;
    trap.step(189, [&] {
        SongResults second(results.size());
        readResultLines(readTextLines(durationPath), second);
        liars = settleLengthTags(results, second, copied);
    });
    return liars;
}

bool CountCommand::runBatch(ErrorTrap& trap, const QString& batchPath, qsizetype songCount) {
    bool ran = false;
    trap.step(172, [] { QCoreApplication::processEvents(); });
    trap.step(174, [&] {
        m_state.progress.setText(QStringLiteral("Processing: counting time for ") +
                                 QString::number(songCount) + QStringLiteral(" songs..."));
    });
    trap.step(176, [&] {
        WaitDisplay display;
        display.bar = &m_state.progress;
        display.barText = m_state.progress.text();
        display.startValue = m_state.progress.value();
        display.itemCount = static_cast<int>(songCount);
        // One wait for the whole run, however many interpreters share the lines.
        const BatchCommand command =
            batchRunCommand(batchPath, batchInterpreterCount(m_batchInterpreters, songCount));
        const int result = runAndWait(command.program, command.arguments, display);
        if (result < RunInterrupted)
            throw Failure(QStringLiteral("The batch file %1 could not be run.").arg(batchPath));
        ran = result != RunInterrupted;
    });
    trap.step(178, [] { QCoreApplication::processEvents(); });
    return ran;
}

} // namespace sundrask
