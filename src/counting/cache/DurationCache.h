#pragma once

#include "counting/cache/DurationDatabase.h"
#include "counting/cache/FileIdentity.h"

#include <QString>

#include <optional>

namespace sundrask {

// The durations earlier counts measured, kept in an SQLite database in the user's cache folder
// (cacheFolderPath(), file "durations.sqlite", folder 0700, file 0600), so a song whose file is
// unchanged need not go to SoX again.
//
// The cache is never in the way of a count: nothing here throws or shows anything. A database
// that is damaged or not this program's is set aside ("durations.sqlite.set-aside") and a new
// one made; one that another copy of the program keeps locked beyond a short wait, or a folder
// that cannot be used, leaves the cache disabled for this count: every lookup misses and
// nothing is written. Deleting the cache loses nothing but time.
//
// One count: open(), then lookup() each song before it is measured; remember() each song SoX
// measured, with the identity its lookup took; forget() songs found gone; commit() once at the
// end. Two copies of the program may do this at once: commits merge row by row, and a row is
// only ever trusted when the file's identity still matches it.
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
    DurationCache() = default;

    // The cache in the user's cache folder. Reads every remembered row in one query, so that
    // lookups do not touch the database.
    static DurationCache open();
    // The cache in the given file (tests and benchmarks); its folder must exist.
    static DurationCache openFile(const QString& databasePath);

    bool isEnabled() const { return m_enabled; }
    const QString& databasePath() const { return m_databasePath; }
    qsizetype rememberedCount() const { return m_rows.size(); }

    // Takes the file's identity now and returns the remembered duration when the file is
    // unchanged since it was measured. Keys are paths as given (the count passes absolute ones).
    Lookup lookup(const QString& path) const;

    // Notes, for the next commit, a song SoX measured. `identity` must be the one its lookup
    // took before measuring, so a file changed during the count is not trusted next time.
    // Figures that are not finite are not kept (they are measured again next time).
    void remember(const QString& path, const FileIdentity& identity, double seconds,
                  bool lengthTagLied);

    // Notes, for the next commit, that a path's row goes (the count found the song gone).
    void forget(const QString& path);

    // Writes every noted change in one transaction and clears the notes. False when nothing
    // could be written (disabled, locked beyond the wait, a failing disk); the rows are then
    // simply measured again next time.
    bool commit();

private:
    bool m_enabled = false;
    QString m_databasePath;
    DurationRows m_rows;
    DurationChanges m_changes;
};

} // namespace sundrask
