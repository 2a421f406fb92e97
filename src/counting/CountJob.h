#pragma once

#include "counting/CountFindings.h"
#include "counting/batch/SoxMeasurement.h"
#include "counting/batch/WorkingFiles.h"
#include "counting/cache/DurationCache.h"
#include "counting/cache/RememberedSongs.h"
#include "counting/results/SongResults.h"
#include "counting/tags/LyingLengthTags.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sundrask {

class ErrorTrap;
class MainWindowState;
class Platform;

// One count of a list of songs, from the duration cache to the "Done." box, through the window
// state and the platform seam alone, so it runs with or without a window. Its stages, in order:
// look up the remembered songs, find a SoX that runs, read the length claims, measure the songs,
// measure the doubtful songs again, remember, clean up, report. Each failing step shows the error
// box and the count goes on; a count that could not measure its songs shows no total.
class CountJob {
public:
    // `interpreters`: how many run the batch side by side, 0 for one per usable core.
    // `repeatedListings`: how many listings named a song already in `songs` ("Done." says so).
    CountJob(MainWindowState& state, Platform& platform, ErrorTrap& trap, QStringList songs,
             int interpreters, qsizetype repeatedListings = 0);
    CountJob(const CountJob&) = delete;
    CountJob& operator=(const CountJob&) = delete;

    void run();

    // What the count found, once run() has returned.
    CountFindings findings() const;

    // The most doubtful songs copied at once, and the most bytes of copies, before they are
    // measured and removed: the space the copies need stays bounded however many there are.
    static constexpr qsizetype MostCopiesAtOnce = 64;
    static constexpr qint64 MostCopyBytesAtOnce = 64 * 1024 * 1024;

private:
    // Songs measured by an earlier count and unchanged since keep their duration; only the rest
    // go to SoX.
    void lookUpRememberedSongs();
    // The working folder, the staged SoX and proof that a SoX runs; false when no SoX can run
    // or there is no working folder (the error box has said why), or the program is closing.
    bool prepareSox();
    // Each song's length tag, to hold SoX's figure against; false when the program is closing.
    bool readLengthClaims();
    // SoX's figure or failure for every song to measure; false when no result can be trusted.
    bool measureSongs();
    // The songs whose figure disagrees with their audio, measured again as private copies
    // without their length frame, a bounded number at a time; false as for measureSongs.
    bool measureDoubtfulSongsAgain();
    // Copies the doubtful songs from `next` on, until the bounds or the space are reached.
    // Songs that need no copy (SoX's figure stands) or cannot be copied even alone are passed
    // over; the latter are added to `uncopied`.
    QList<SongToMeasure> copyDoubtfulSongs(const QList<qsizetype>& doubted, qsizetype& next,
                                           QList<qsizetype>& uncopied);
    void remember();
    void cleanUp();
    void report();

    QString songPath(qsizetype position) const { return m_songs.at(position - 1); }

    MainWindowState& m_state;
    Platform& m_platform;
    ErrorTrap& m_trap;
    const QStringList m_songs;
    const int m_interpreters;
    const qsizetype m_repeatedListings;

    DurationCache m_cache;
    SongResults m_results;
    RememberedSongs m_remembered;
    LengthTagReadings m_readings;
    std::optional<WorkingFiles> m_files;
    QString m_sox;
    bool m_copyFailureShown = false;
    // Whether the count has a total to show: every song was remembered, or the songs were
    // measured and the doubtful ones settled.
    bool m_complete = false;
};

} // namespace sundrask
