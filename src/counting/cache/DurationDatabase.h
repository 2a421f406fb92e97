#pragma once

#include "counting/cache/FileIdentity.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace sundrask {

// What a count decided about one song.
struct RememberedDuration {
    double seconds = 0.0;       // SoX's figure for the song, exactly as the count added it
    bool lengthTagLied = false; // its length tag disagreed with its audio
};

// One row of the duration cache: the file as it was when it was measured, and the result.
struct DurationRow {
    FileIdentity identity;
    RememberedDuration duration;
};

// Rows keyed by the song's path in file-system bytes (QFile::encodeName).
using DurationRows = QHash<QByteArray, DurationRow>;
// Changes to write: a row to store, or none for a row to drop.
using DurationChanges = QHash<QByteArray, std::optional<DurationRow>>;

enum class DatabaseOutcome {
    Done,
    Missing, // no database file yet
    Busy,    // another connection held the lock beyond the wait
    NotOurs, // damaged, or not this program's database: set it aside
    Failed,  // the file cannot be used now (no access, a failing or full disk)
};

// Where the database file sits on disk when it was opened: the one to set aside is the one found
// wanting, not whatever another copy of the program may have put in its place since.
struct DatabaseFileKey {
    quint64 device = 0;
    quint64 inode = 0;
    bool known = false;
};

// How long a statement waits for another copy of the program to finish its transaction before
// the cache gives up for this count: short, as the window waits with it.
constexpr int DatabaseBusyMilliseconds = 1000;

// Reads every row of the database in one transaction. `key` receives where the file was found.
DatabaseOutcome readDurationRows(const QString& databasePath, DurationRows& rows,
                                 DatabaseFileKey& key);

// Writes the changes in one transaction: all or nothing.
DatabaseOutcome writeDurationChanges(const QString& databasePath, const DurationChanges& changes);

// Puts a new, empty database in place of the one found wanting (`key`), which is moved to
// "<path>.set-aside" (replacing an older one) without its journal files, or in place of none
// (`key` not known). When another copy of the program has already put a different file there,
// leaves that one. False when it cannot be done.
bool replaceDatabase(const QString& databasePath, const DatabaseFileKey& key);

} // namespace sundrask
