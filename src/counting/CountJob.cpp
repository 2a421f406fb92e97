#include "counting/CountJob.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/PeriodicYield.h"
#include "base/Platform.h"
#include "base/StoppableWork.h"
#include "counting/AbsoluteSongPath.h"
#include "counting/batch/SoxTrial.h"
#include "counting/batch/TextFiles.h"
#include "counting/batch/ToolStaging.h"
#include "counting/results/CountTime.h"
#include "counting/results/DoneReport.h"
#include "counting/tags/FramelessCopy.h"
#include "counting/tags/LengthTag.h"

#include <QFileInfo>

#include <algorithm>

namespace sundrask {

CountJob::CountJob(MainWindowState& state, Platform& platform, ErrorTrap& trap, QStringList songs,
                   int interpreters, qsizetype repeatedListings)
    : m_state(state), m_platform(platform), m_trap(trap), m_songs(std::move(songs)),
      m_interpreters(interpreters), m_repeatedListings(repeatedListings),
      m_cache(DurationCache::open()), m_results(m_songs.size()), m_readings(m_songs.size()) {}

void CountJob::run() {
    lookUpRememberedSongs();
    m_complete = m_remembered.toMeasure.isEmpty();
    const bool canMeasure = !m_complete && prepareSox();
    m_trap.step(148, [&] { m_state.setTotalText(QString()); });
    if (canMeasure)
        m_complete = readLengthClaims() && measureSongs() && measureDoubtfulSongsAgain();
    if (m_complete)
        remember();
    m_cache.commit();
    cleanUp();
    report();
}

void CountJob::lookUpRememberedSongs() {
    // A remembered liar is named again, with the figure its audio gave. The cache never fails
    // a count.
    m_remembered = sundrask::lookUpRememberedSongs(m_cache, m_songs, m_results);
}

bool CountJob::prepareSox() {
    InstalledTool installed;
    m_trap.step(110, [&] { installed = takeInstalledTool(); });
    m_trap.step(112, [&] { m_files = WorkingFiles::open(); });
    if (installed.path.isEmpty() || !m_files)
        return false;
    m_trap.step(114, [&] { stageTool(installed.bytes, m_files->toolPath()); });
    // Before anything is written: a SoX that cannot run would make every song add 0.
    // An empty answer: the program is closing, and the count ends without a word.
    m_trap.step(116, [&] { m_sox = runnableSox(m_files->toolPath(), installed.path); });
    return !m_sox.isEmpty();
}

bool CountJob::readLengthClaims() {
    // Only a song whose tag holds a length frame has more of it read: the audio's first
    // frames, to hold SoX's figure against once it is known.
    return runStoppable(WorkKind::Command, [&] {
        PeriodicYield yield;
        for (const qsizetype position : m_remembered.toMeasure) {
            yield.yieldWhenDue();
            m_trap.step(167, [&] {
                m_readings[position - 1] = readLengthTag(absoluteSongPath(songPath(position)));
            });
        }
    });
}

bool CountJob::measureSongs() {
    QList<SongToMeasure> songs;
    for (const qsizetype position : m_remembered.toMeasure)
        songs.append({position, absoluteSongPath(songPath(position))});
    SoxMeasurement measurement(m_state.progress, m_sox, *m_files, m_interpreters);
    return measurement.measure(m_trap, songs, m_results);
}

bool CountJob::measureDoubtfulSongsAgain() {
    LengthClaimVerdicts verdicts;
    m_trap.step(185, [&] { verdicts = judgeLengthClaims(m_songs, m_readings, m_results); });
    // A song measured on the frames it holds is as sure a liar as one whose copy SoX measured.
    settleRememberedLengthTags(m_remembered, verdicts.overruled, verdicts.overruled);
    const QList<qsizetype>& doubted = verdicts.toMeasureAgain;
    if (doubted.isEmpty())
        return true;

    // The copies are measured under their songs' positions, into results of their own.
    SongResults second(m_results.size());
    QList<qsizetype> settled; // copied, or not copied even alone
    SoxMeasurement measurement(m_state.progress, m_sox, *m_files, m_interpreters);
    qsizetype next = 0;
    while (next < doubted.size()) {
        QList<qsizetype> uncopied;
        QList<SongToMeasure> copies;
        if (!runStoppable(WorkKind::Command,
                          [&] { copies = copyDoubtfulSongs(doubted, next, uncopied); }))
            return false;
        settled += uncopied;
        for (const SongToMeasure& copy : copies)
            settled.append(copy.position);
        const bool measured = measurement.measure(m_trap, copies, second);
        for (const SongToMeasure& copy : copies)
            m_trap.step(188, [&] { removeFile(copy.path); });
        if (!measured)
            return false;
    }
    std::sort(settled.begin(), settled.end());
    QList<qsizetype> liars;
    m_trap.step(189, [&] { liars = settleLengthTags(m_results, second, settled); });
    settleRememberedLengthTags(m_remembered, doubted, liars);
    return true;
}

QList<SongToMeasure> CountJob::copyDoubtfulSongs(const QList<qsizetype>& doubted, qsizetype& next,
                                                 QList<qsizetype>& uncopied) {
    QList<SongToMeasure> copies;
    qint64 bytes = 0;
    PeriodicYield yield;
    while (next < doubted.size() && copies.size() < MostCopiesAtOnce &&
           bytes < MostCopyBytesAtOnce) {
        yield.yieldWhenDue();
        const qsizetype position = doubted.at(next);
        QString copy;
        std::optional<QString> failure;
        try {
            copy = copyWithoutLengthFrame(absoluteSongPath(songPath(position)), m_files->folder(),
                                          position);
        } catch (const Failure& error) {
            failure = error.description();
        }
        if (failure) {
            // No room (a full disk): the copies made are measured and removed first, and this
            // song is tried again with their space free.
            if (!copies.isEmpty())
                break;
            // Not even alone: the song is not measured, never counted at its tag's claim.
            if (!m_copyFailureShown)
                m_trap.step(187, [&] { throw Failure(*failure); });
            m_copyFailureShown = true;
            uncopied.append(position);
            ++next;
            continue;
        }
        ++next;
        // No copy (the song can no longer be read, or its tag would not let go of the frame):
        // SoX's own figure stands.
        if (copy.isEmpty())
            continue;
        copies.append({position, copy});
        bytes += QFileInfo(copy).size();
    }
    return copies;
}

void CountJob::remember() {
    rememberMeasuredSongs(m_cache, m_songs, m_remembered, m_results);
}

void CountJob::cleanUp() {
    if (!m_files)
        return;
    m_trap.step(192, [&] { removeFile(m_files->toolPath()); });
    m_trap.step(194, [&] { m_files->remove(); });
}

CountFindings CountJob::findings() const {
    return {m_complete, m_complete ? m_results.total() : 0.0, m_songs, m_results,
            lyingLengthTagPositions(m_remembered)};
}

void CountJob::report() {
    if (m_complete)
        m_trap.step(202, [&] {
            const auto [clock, words] = countTimeText(m_results.total(), m_platform);
            m_state.setTotalText(QStringLiteral("Total music collection time for ") +
                                 QString::number(m_songs.size()) + QStringLiteral(" songs is:\n") +
                                 clock + u'\n' + u'(' + words + u')');
        });
    m_trap.step(204, [&] { m_state.setPointer(WindowPointer::Default); });
    m_trap.step(206, [&] { m_state.progress.setValue(0); });
    m_trap.step(208, [&] { m_state.progress.setText(QStringLiteral("Progress Bar")); });
    // "Done." only for a count that has a total to show, telling which songs it lacks.
    if (m_complete)
        m_trap.step(210, [&] {
            m_platform.message(
                doneMessage({unmeasuredSongsReport(m_songs, m_results),
                             lyingLengthTagsReport(m_songs, lyingLengthTagPositions(m_remembered)),
                             repeatedListingsReport(m_repeatedListings)}),
                applicationTitle());
        });
}

} // namespace sundrask
