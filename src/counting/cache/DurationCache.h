#pragma once

#include "counting/cache/DurationCacheTidying.h"
#include "counting/cache/DurationDatabase.h"
#include "counting/cache/FileIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace sundrask {

// The durations earlier counts measured, kept in an SQLite database in the user's cache folder
// (cacheFolderPath(), file "durations.sqlite", folder 0700, file 0600), so a song whose file is
// unchanged need not go to SoX again.
//
// The cache is never in the way of a count: nothing here throws or shows anything. A database
// that is damaged or not this program's is set aside ("durations.sqlite.set-aside") and a new
// one made; one of the older layout is brought up to date. One that another copy of the program
// keeps locked beyond a short wait, or a folder that cannot be used, leaves the cache disabled
// for this count: every lookup misses and nothing is written. Deleting the cache loses nothing
// but time.
//
// Its size costs a count nothing: only the rows of the songs being counted are read, by their
// path, a batch at a time. Rows of songs a count finds gone are removed; so are, when no count
// runs, rows no count has used for DurationForgetAfterDays (DurationCacheTidying.h).
//
// One count: open(), then lookUp() the songs, a batch at a time, before any is measured;
// remember() each song SoX measured, with the identity its lookup took; forget() songs found
// gone; commit() once at the end. Two copies of the program may do this at once: commits merge
// row by row, and a row is only ever trusted when the file's identity still matches it.
class DurationCache {
public:
    struct Lookup {
        // The file as it stands now, taken before any measuring; none when it cannot be
        // examined (gone, no access, a path holding NUL).
        std::optional<FileIdentity> identity;
        // Set only when a row exists for the path and its identity equals `identity`.
        std::optional<RememberedDuration> remembered;
    };

    // A disabled cache: lookups only take identities.
    DurationCache();
    ~DurationCache();
    DurationCache(DurationCache&&) noexcept;
    DurationCache& operator=(DurationCache&&) noexcept;

    // The cache in the user's cache folder.
    static DurationCache open();
    // The cache in the given file (tests and benchmarks); its folder must exist. `today` is the
    // day the rows this count stores or uses are dated (durationDayToday()).
    static DurationCache openFile(const QString& databasePath, qint64 today = durationDayToday());

    bool isEnabled() const { return m_enabled; }
    const QString& databasePath() const { return m_databasePath; }
    // How many rows the cache holds (reads the whole table: tests and benchmarks).
    qsizetype rememberedCount() const;

    // Takes each file's identity now and returns its remembered duration when the file is
    // unchanged since it was measured, in one read of the database. Keys are paths as given
    // (the count passes absolute ones).
    QList<Lookup> lookUp(const QStringList& paths);
    Lookup lookup(const QString& path) { return lookUp({path}).constFirst(); }

    // Notes, for the next commit, a song SoX measured. `identity` must be the one its lookup
    // took before measuring, so a file changed during the count is not trusted next time.
    // Figures that are not finite are not kept (they are measured again next time).
    void remember(const QString& path, const FileIdentity& identity, double seconds,
                  bool lengthTagLied);

    // Notes, for the next commit, that a path's row goes (the count found the song gone).
    void forget(const QString& path);

    // Writes every noted change in one transaction and clears the notes; the lookups are over.
    // False when nothing could be written (disabled, locked beyond the wait, a failing disk);
    // the rows are then simply measured again next time. When it wrote, the tidying is due.
    bool commit();

private:
    bool m_enabled = false;
    QString m_databasePath;
    qint64 m_today = 0;
    DatabaseFileKey m_key; // where the database was found when it was opened
    std::unique_ptr<DurationReader> m_reader;
    FileIdentityReader m_identities;
    DurationChanges m_changes;
    // The tidying waits while a cache is open for a count.
    std::unique_ptr<TidyingPause> m_pause;
};

} // namespace sundrask
