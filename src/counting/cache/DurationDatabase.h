#pragma once

#include "counting/cache/FileIdentity.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;

namespace sundrask {

// What a count decided about one song.
struct RememberedDuration {
    double seconds = 0.0;       // SoX's figure for the song, exactly as the count added it
    bool lengthTagLied = false; // its length tag disagreed with its audio
};

// One row of the duration cache: the file as it was when it was measured, the result, and the
// day (days since 1970-01-01, UTC) the row was last used, within a month (DurationUseRefreshDays).
struct DurationRow {
    FileIdentity identity;
    RememberedDuration duration;
    qint64 usedDay = 0;
};

// A change to write, for one path (in file-system bytes, QFile::encodeName).
struct DurationChange {
    enum class Kind {
        Store, // the song was measured: its row, used today
        Drop,  // the song is gone
        Use,   // the row served a count today
    };
    Kind kind = Kind::Store;
    DurationRow row; // for Store
};
using DurationChanges = QHash<QByteArray, DurationChange>;

enum class DatabaseOutcome {
    Done,
    Missing, // no database file yet
    Busy,    // another connection held the lock beyond the wait, or the work was interrupted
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
// A row's day of use is written again only when it is older than this, so a count of songs it
// remembers writes nothing on most days.
constexpr qint64 DurationUseRefreshDays = 30;
// Rows not used for this long are removed by the tidying.
constexpr qint64 DurationForgetAfterDays = 180;
// The tidying walks the whole table once in so many days.
constexpr qint64 DurationTidyEveryDays = 7;

// Today, as a day number for the rows.
qint64 durationDayToday();

class DurationConnection;

// One connection for the lookups of one count: the layout is checked (and an older one
// brought up to date) when it opens; each read is one short transaction of its own, so the
// count can let window events run between reads without holding the database.
class DurationReader {
public:
    DurationReader();
    ~DurationReader();
    DurationReader(const DurationReader&) = delete;
    DurationReader& operator=(const DurationReader&) = delete;

    // `key` receives where the file was found. `today` dates the rows of an older layout.
    DatabaseOutcome open(const QString& databasePath, qint64 today, DatabaseFileKey& key);

    // The rows of these paths, one for each (none where there is no row), in one transaction.
    DatabaseOutcome read(const QList<QByteArray>& paths, QList<std::optional<DurationRow>>& rows);

    // How many rows there are (reads the whole table: tests and benchmarks).
    DatabaseOutcome count(qint64& rows);

private:
    std::unique_ptr<DurationConnection> m_connection;
};

// Writes the changes in one transaction, all or nothing; stored and used rows are dated `today`.
DatabaseOutcome writeDurationChanges(const QString& databasePath, const DurationChanges& changes,
                                     qint64 today);

// Lets another thread cut short the tidying step running on its own: the step stops at its next
// statement and rolls back what it has not committed, and a checkpoint of the write-ahead log
// that follows its commit stops between two pages (the log keeps the rest for later). The step
// then answers Busy.
class TidyingInterruption {
public:
    TidyingInterruption() = default;
    TidyingInterruption(const TidyingInterruption&) = delete;
    TidyingInterruption& operator=(const TidyingInterruption&) = delete;

    // From any thread: the step under way, or the next one until clear(), stops.
    void request();
    void clear() { m_requested = false; }
    bool requested() const { return m_requested; }

    // The step's connection, from its opening to its closing.
    void attach(sqlite3* db);
    void detach();

private:
    static int progress(void* self);

    std::atomic<bool> m_requested = false;
    std::mutex m_mutex; // guards m_db: a connection is never interrupted after it has closed
    sqlite3* m_db = nullptr;
};

// One step of the tidying that removes rows not used for DurationForgetAfterDays: looks at up to
// `rowBudget` rows in path order from where the last step stopped, removing at most a tenth as
// many, in one short transaction. `finished` is set once the walk has reached the end (or had
// nothing to do this week). Never waits for a lock: Busy at once, and Busy when `interruption`
// cut it short. `key` receives where the file was found.
DatabaseOutcome tidyDurationRows(const QString& databasePath, qint64 today, int rowBudget,
                                 bool& finished, DatabaseFileKey& key,
                                 TidyingInterruption* interruption = nullptr);

// Puts a new, empty database in place of the one found wanting (`key`), which is moved to
// "<path>.set-aside" (replacing an older one) without its journal files, or in place of none
// (`key` not known). When another copy of the program has already put a different file there,
// leaves that one. False when it cannot be done.
bool replaceDatabase(const QString& databasePath, const DatabaseFileKey& key, qint64 today);

} // namespace sundrask
