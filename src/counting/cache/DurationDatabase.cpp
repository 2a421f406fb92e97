#include "counting/cache/DurationDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
// "SDRS": marks the file as this program's duration cache; the layout version is user_version.
// Version 1 lacked the fingerprint, the day of use and the tidying's place; it is brought up to
// date in place.
constexpr int ApplicationId = 0x53445253;
constexpr int LayoutVersion = 2;
constexpr int OlderLayoutVersion = 1;

const char* const CreateDurations = "CREATE TABLE durations ("
                                    " path BLOB PRIMARY KEY NOT NULL,"
                                    " device INTEGER NOT NULL,"
                                    " inode INTEGER NOT NULL,"
                                    " size INTEGER NOT NULL,"
                                    " mtime_s INTEGER NOT NULL,"
                                    " mtime_ns INTEGER NOT NULL,"
                                    " ctime_s INTEGER NOT NULL,"
                                    " ctime_ns INTEGER NOT NULL,"
                                    " seconds REAL NOT NULL,"
                                    " length_tag_lied INTEGER NOT NULL,"
                                    " fingerprint BLOB,"
                                    " used_day INTEGER NOT NULL"
                                    ") STRICT, WITHOUT ROWID";
// The tidying's walk: the day it last reached the end, and where it stopped meanwhile.
const char* const CreateTidying = "CREATE TABLE tidying ("
                                  " id INTEGER PRIMARY KEY CHECK (id = 1),"
                                  " swept_day INTEGER NOT NULL,"
                                  " resume_after BLOB"
                                  ") STRICT";
const char* const UpgradeFromOlderLayout =
    "ALTER TABLE durations ADD COLUMN fingerprint BLOB;"
    "ALTER TABLE durations ADD COLUMN used_day INTEGER NOT NULL DEFAULT %1;";

const char* const SelectRow = "SELECT device, inode, size, mtime_s, mtime_ns, ctime_s, ctime_ns, "
                              "seconds, length_tag_lied, fingerprint, used_day "
                              "FROM durations WHERE path = ?";
const char* const StoreRow =
    "INSERT OR REPLACE INTO durations (path, device, inode, size, mtime_s, mtime_ns, ctime_s, "
    "ctime_ns, seconds, length_tag_lied, fingerprint, used_day) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* const DropRow = "DELETE FROM durations WHERE path = ?";
const char* const UseRow = "UPDATE durations SET used_day = ?2 WHERE path = ?1 AND used_day < ?2";
const char* const SelectTidying = "SELECT swept_day, resume_after FROM tidying WHERE id = 1";
const char* const StoreTidying = "INSERT OR REPLACE INTO tidying VALUES (1, ?, ?)";
const char* const WalkFromStart = "SELECT path, used_day FROM durations ORDER BY path LIMIT ?";
const char* const WalkOnFrom =
    "SELECT path, used_day FROM durations WHERE path > ? ORDER BY path LIMIT ?";

DatabaseOutcome outcomeOf(int code) {
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return DatabaseOutcome::Done;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_INTERRUPT: // a tidying step cut short: it is tried again later
        return DatabaseOutcome::Busy;
    // Not a database, a damaged one, or one whose tables are not ours ("no such table").
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_ERROR:
        return DatabaseOutcome::NotOurs;
    default:
        return DatabaseOutcome::Failed;
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        m_code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepared() const { return m_code; }
    sqlite3_stmt* get() const { return m_statement; }

    void bindBlob(int index, const QByteArray& bytes) {
        // A null pointer would bind NULL, not an empty blob.
        sqlite3_bind_blob(m_statement, index, bytes.constData() ? bytes.constData() : "",
                          static_cast<int>(bytes.size()), SQLITE_STATIC);
    }

    // Runs a statement that gives no rows, ready to be bound and run again.
    int run() {
        const int code = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }

    // The single integer a statement such as a pragma gives.
    int integer(qint64& value) {
        const int code = sqlite3_step(m_statement);
        if (code != SQLITE_ROW)
            return code;
        value = sqlite3_column_int64(m_statement, 0);
        return SQLITE_OK;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_code = SQLITE_OK;
};

int readInteger(sqlite3* db, const char* sql, qint64& value) {
    Statement statement(db, sql);
    return statement.prepared() != SQLITE_OK ? statement.prepared() : statement.integer(value);
}

QByteArray blobOf(sqlite3_stmt* statement, int column) {
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                      sqlite3_column_bytes(statement, column));
}

void bindRow(Statement& store, const QByteArray& path, const DurationRow& row, qint64 today) {
    sqlite3_stmt* statement = store.get();
    const FileIdentity& id = row.identity;
    store.bindBlob(1, path);
    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(id.device));
    sqlite3_bind_int64(statement, 3, static_cast<sqlite3_int64>(id.inode));
    sqlite3_bind_int64(statement, 4, id.size);
    sqlite3_bind_int64(statement, 5, id.modifiedSeconds);
    sqlite3_bind_int64(statement, 6, id.modifiedNanoseconds);
    sqlite3_bind_int64(statement, 7, id.changedSeconds);
    sqlite3_bind_int64(statement, 8, id.changedNanoseconds);
    // The double itself, bit for bit: a remembered song adds exactly what its measuring added.
    sqlite3_bind_double(statement, 9, row.duration.seconds);
    sqlite3_bind_int64(statement, 10, row.duration.lengthTagLied ? 1 : 0);
    if (id.fingerprint.isEmpty())
        sqlite3_bind_null(statement, 11);
    else
        store.bindBlob(11, id.fingerprint);
    sqlite3_bind_int64(statement, 12, today);
}

// Reads the current row of SelectRow; false when a column holds what no row of ours can hold.
bool readRow(sqlite3_stmt* statement, DurationRow& row) {
    for (int column = 0; column <= 10; ++column) {
        const int type = sqlite3_column_type(statement, column);
        const bool fits = column == 7   ? type == SQLITE_FLOAT
                          : column == 9 ? type == SQLITE_BLOB || type == SQLITE_NULL
                                        : type == SQLITE_INTEGER;
        if (!fits)
            return false;
    }
    FileIdentity& id = row.identity;
    id.device = static_cast<quint64>(sqlite3_column_int64(statement, 0));
    id.inode = static_cast<quint64>(sqlite3_column_int64(statement, 1));
    id.size = sqlite3_column_int64(statement, 2);
    id.modifiedSeconds = sqlite3_column_int64(statement, 3);
    id.modifiedNanoseconds = sqlite3_column_int64(statement, 4);
    id.changedSeconds = sqlite3_column_int64(statement, 5);
    id.changedNanoseconds = sqlite3_column_int64(statement, 6);
    row.duration.seconds = sqlite3_column_double(statement, 7);
    row.duration.lengthTagLied = sqlite3_column_int64(statement, 8) != 0;
    id.fingerprint = blobOf(statement, 9);
    row.usedDay = sqlite3_column_int64(statement, 10);
    return true;
}
} // namespace

// One connection to the database file. Short-lived for writes and the tidying; the lookups of a
// count keep one (DurationReader) but never a transaction between their reads.
class DurationConnection {
public:
    ~DurationConnection() {
        if (m_interruption)
            m_interruption->detach();
        m_select.reset();
        if (m_db) {
            rollback();
            sqlite3_close_v2(m_db);
        }
    }

    // The lookup of one row by its path, prepared once for the connection's life.
    Statement& select() {
        if (!m_select)
            m_select = std::make_unique<Statement>(m_db, SelectRow);
        return *m_select;
    }

    // Opens the database file; `key` says where it was found. Missing when there is none.
    DatabaseOutcome open(const QString& path, DatabaseFileKey& key) {
        const QByteArray name = QFile::encodeName(path);
        if (name.contains('\0'))
            return DatabaseOutcome::Failed;
        // Examined by name, never opened here: closing any descriptor of the file would drop
        // the locks SQLite holds on it for this process.
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0)
            return errno == ENOENT ? DatabaseOutcome::Missing : DatabaseOutcome::Failed;
        key = {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino), true};
        // A link or a folder in the file's place, or a file of someone else's.
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            return DatabaseOutcome::NotOurs;
        // SQLite gives its journal files the database file's mode, so this keeps them private too.
        if ((info.st_mode & 07777) != 0600 && ::chmod(name.constData(), 0600) != 0)
            return DatabaseOutcome::Failed;

        const int code = sqlite3_open_v2(name.constData(), &m_db,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (code != SQLITE_OK) {
            // Another copy may be replacing the file this very moment: it is gone, or another.
            struct stat now {};
            if (::lstat(name.constData(), &now) != 0
                    ? errno == ENOENT
                    : now.st_ino != info.st_ino || now.st_dev != info.st_dev)
                return DatabaseOutcome::Missing;
            return outcomeOf(code) == DatabaseOutcome::Busy ? DatabaseOutcome::Busy
                                                            : DatabaseOutcome::Failed;
        }
        sqlite3_busy_timeout(m_db, DatabaseBusyMilliseconds);
        // A lost last commit after a power cut only costs a measurement.
        if (int result = exec("PRAGMA synchronous = NORMAL"); result != SQLITE_OK)
            return outcomeOf(result);
        return DatabaseOutcome::Done;
    }

    // Makes a new, empty database in a file that does not exist yet, mode 0600.
    bool create(const QByteArray& name, qint64 today) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK)
            return false;
        const QByteArray layout = QByteArrayLiteral("BEGIN; PRAGMA application_id = ") +
                                  QByteArray::number(ApplicationId) +
                                  QByteArrayLiteral("; PRAGMA user_version = ") +
                                  QByteArray::number(LayoutVersion) + "; " + CreateDurations +
                                  "; " + CreateTidying + "; " + tidyingStart(today) + "; COMMIT;";
        // Write-ahead logging, kept in the file: readers and the writer do not block each
        // other, so a copy of the program reading the cache never waits for another's commit.
        // Where the file system cannot have it, the cache works with plain locks.
        if (exec(layout.constData()) != SQLITE_OK)
            return false;
        exec("PRAGMA journal_mode = WAL");
        const bool closed = sqlite3_close(m_db) == SQLITE_OK;
        m_db = nullptr;
        return closed;
    }

    sqlite3* db() const { return m_db; }

    // Readies an open connection for a tidying step: it never waits for a lock, its work stops
    // when `interruption` (if any) asks, from now until it closes, and the write-ahead log goes
    // back into the database file where the step asks (checkpoint()), not after the commit on
    // its own. (Closing as the last connection still writes back what is left, which after a
    // checkpoint is nothing. Keeping the log at the close would not do: the next connection
    // would find it unwritten and write all of it again.)
    void useForTidying(TidyingInterruption* interruption) {
        sqlite3_busy_timeout(m_db, 0);
        sqlite3_wal_autocheckpoint(m_db, 0);
        if (interruption) {
            m_interruption = interruption;
            interruption->attach(m_db);
        }
    }

    // Copies what the log holds back into the database file, without waiting for anyone; an
    // interruption stops it between two pages, and the next checkpoint goes on from there.
    void checkpoint() {
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    // Runs statements whose rows, if any, are not needed.
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    void rollback() {
        if (m_db && !sqlite3_get_autocommit(m_db))
            exec("ROLLBACK");
    }

    // Checks, inside a transaction, that the file is this program's cache in this layout.
    DatabaseOutcome checkLayout() {
        qint64 applicationId = 0;
        qint64 version = 0;
        if (int code = readLayout(applicationId, version); code != SQLITE_OK)
            return outcomeOf(code);
        return applicationId == ApplicationId && version == LayoutVersion
                   ? DatabaseOutcome::Done
                   : DatabaseOutcome::NotOurs;
    }

    // Checks the layout, first bringing a cache of the older layout up to date; rows it held
    // count as used `today`.
    DatabaseOutcome useLayout(qint64 today) {
        for (const char* begin : {"BEGIN", "BEGIN IMMEDIATE"}) {
            if (int code = exec(begin); code != SQLITE_OK)
                return outcomeOf(code);
            qint64 applicationId = 0;
            qint64 version = 0;
            if (int code = readLayout(applicationId, version); code != SQLITE_OK)
                return outcomeOf(code);
            if (applicationId != ApplicationId ||
                (version != LayoutVersion && version != OlderLayoutVersion))
                return DatabaseOutcome::NotOurs;
            if (version == OlderLayoutVersion && qstrcmp(begin, "BEGIN IMMEDIATE") == 0) {
                const QByteArray upgrade =
                    QByteArray(UpgradeFromOlderLayout).replace("%1", QByteArray::number(today)) +
                    CreateTidying + "; " + tidyingStart(today) +
                    "; PRAGMA user_version = " + QByteArray::number(LayoutVersion) + ";";
                if (int code = exec(upgrade.constData()); code != SQLITE_OK)
                    return outcomeOf(code);
                version = LayoutVersion;
            }
            if (version == LayoutVersion)
                return outcomeOf(exec("COMMIT"));
            // The older layout: again, holding the write lock, as another copy may be at it.
            rollback();
        }
        return DatabaseOutcome::NotOurs;
    }

private:
    std::unique_ptr<Statement> m_select;
    TidyingInterruption* m_interruption = nullptr;

    static QByteArray tidyingStart(qint64 today) {
        return "INSERT INTO tidying VALUES (1, " + QByteArray::number(today) + ", NULL)";
    }

    int readLayout(qint64& applicationId, qint64& version) {
        int code = readInteger(m_db, "PRAGMA application_id", applicationId);
        return code == SQLITE_OK ? readInteger(m_db, "PRAGMA user_version", version) : code;
    }

    sqlite3* m_db = nullptr;
};

namespace {
// The lock that makes replacing the database one act among copies of the program: one copy must
// not set aside the database another has just made. A file beside the database, held with flock
// for a bounded time.
class DatabaseLock {
public:
    explicit DatabaseLock(const QString& databasePath) {
        const QByteArray name = QFile::encodeName(databasePath + QStringLiteral(".lock"));
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        QElapsedTimer waited;
        waited.start();
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || waited.elapsed() > DatabaseBusyMilliseconds)
                return;
            QThread::msleep(5);
        }
        m_held = true;
    }
    ~DatabaseLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// Begins a write on an open connection, holding the write lock: only into our layout.
DatabaseOutcome beginWrite(DurationConnection& connection) {
    if (int code = connection.exec("BEGIN IMMEDIATE"); code != SQLITE_OK)
        return outcomeOf(code);
    // The file may have been replaced since the count opened it.
    return connection.checkLayout();
}

// Ends a tidying step: commits it unless it was interrupted, then writes back into the database
// file what the log holds (the step's pages, and any a count's commit left there), on the
// tidying's time rather than at the next close on the window's.
DatabaseOutcome commitTidyingStep(DurationConnection& connection,
                                  const TidyingInterruption* interruption) {
    // A statement too short for the progress handler to ask may have been all there was.
    const auto interrupted = [interruption] { return interruption && interruption->requested(); };
    if (interrupted())
        return DatabaseOutcome::Busy;
    if (int code = connection.exec("COMMIT"); code != SQLITE_OK)
        return outcomeOf(code);
    if (!interrupted())
        connection.checkpoint();
    return DatabaseOutcome::Done;
}
} // namespace

qint64 durationDayToday() {
    return QDateTime::currentSecsSinceEpoch() / 86400;
}

DurationReader::DurationReader() = default;
DurationReader::~DurationReader() = default;

DatabaseOutcome DurationReader::open(const QString& databasePath, qint64 today,
                                     DatabaseFileKey& key) {
    m_connection = std::make_unique<DurationConnection>();
    DatabaseOutcome outcome = m_connection->open(databasePath, key);
    if (outcome == DatabaseOutcome::Done)
        outcome = m_connection->useLayout(today);
    if (outcome == DatabaseOutcome::Done) {
        // A table missing or of another shape shows here, not in the middle of a count.
        outcome = outcomeOf(m_connection->select().prepared());
    }
    if (outcome != DatabaseOutcome::Done)
        m_connection.reset();
    return outcome;
}

DatabaseOutcome DurationReader::read(const QList<QByteArray>& paths,
                                     QList<std::optional<DurationRow>>& rows) {
    rows = QList<std::optional<DurationRow>>(paths.size());
    if (!m_connection)
        return DatabaseOutcome::Failed;
    DatabaseOutcome outcome = outcomeOf(m_connection->exec("BEGIN"));
    if (outcome == DatabaseOutcome::Done) {
        Statement& select = m_connection->select();
        outcome = outcomeOf(select.prepared());
        for (qsizetype i = 0; outcome == DatabaseOutcome::Done && i < paths.size(); ++i) {
            select.bindBlob(1, paths.at(i));
            const int code = sqlite3_step(select.get());
            if (code == SQLITE_ROW) {
                DurationRow row;
                if (readRow(select.get(), row))
                    rows[i] = row;
                else
                    outcome = DatabaseOutcome::NotOurs;
            } else if (code != SQLITE_DONE) {
                outcome = outcomeOf(code);
            }
            sqlite3_reset(select.get());
        }
    }
    if (outcome == DatabaseOutcome::Done)
        outcome = outcomeOf(m_connection->exec("COMMIT"));
    m_connection->rollback();
    if (outcome != DatabaseOutcome::Done)
        rows = QList<std::optional<DurationRow>>(paths.size());
    return outcome;
}

DatabaseOutcome DurationReader::count(qint64& rows) {
    rows = 0;
    if (!m_connection)
        return DatabaseOutcome::Failed;
    return outcomeOf(readInteger(m_connection->db(), "SELECT count(*) FROM durations", rows));
}

DatabaseOutcome writeDurationChanges(const QString& databasePath, const DurationChanges& changes,
                                     qint64 today) {
    DurationConnection connection;
    DatabaseFileKey key;
    DatabaseOutcome outcome = connection.open(databasePath, key);
    if (outcome == DatabaseOutcome::Done)
        outcome = beginWrite(connection);
    if (outcome != DatabaseOutcome::Done)
        return outcome;
    Statement store(connection.db(), StoreRow);
    Statement drop(connection.db(), DropRow);
    Statement use(connection.db(), UseRow);
    for (const Statement* statement : {&store, &drop, &use})
        if (statement->prepared() != SQLITE_OK)
            return outcomeOf(statement->prepared());
    // In the table's order: each page is then visited once, however large the table.
    QList<QByteArray> paths = changes.keys();
    std::sort(paths.begin(), paths.end());
    for (const QByteArray& path : paths) {
        const DurationChange& change = *changes.constFind(path);
        int code = SQLITE_OK;
        switch (change.kind) {
        case DurationChange::Kind::Store:
            bindRow(store, path, change.row, today);
            code = store.run();
            break;
        case DurationChange::Kind::Drop:
            drop.bindBlob(1, path);
            code = drop.run();
            break;
        case DurationChange::Kind::Use:
            use.bindBlob(1, path);
            sqlite3_bind_int64(use.get(), 2, today);
            code = use.run();
            break;
        }
        if (code != SQLITE_OK)
            return outcomeOf(code);
    }
    return outcomeOf(connection.exec("COMMIT"));
}

void TidyingInterruption::request() {
    m_requested = true;
    const std::lock_guard lock(m_mutex);
    // Reaches a checkpoint under way too, which the progress handler does not.
    if (m_db)
        sqlite3_interrupt(m_db);
}

void TidyingInterruption::attach(sqlite3* db) {
    const std::lock_guard lock(m_mutex);
    m_db = db;
    // Asked between two statements, sqlite3_interrupt would be lost: every statement asks too.
    sqlite3_progress_handler(db, 100, &TidyingInterruption::progress, this);
}

void TidyingInterruption::detach() {
    const std::lock_guard lock(m_mutex);
    if (m_db)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr); // the rollback must run
    m_db = nullptr;
}

int TidyingInterruption::progress(void* self) {
    return static_cast<TidyingInterruption*>(self)->requested() ? 1 : 0;
}

DatabaseOutcome tidyDurationRows(const QString& databasePath, qint64 today, int rowBudget,
                                 bool& finished, DatabaseFileKey& key,
                                 TidyingInterruption* interruption) {
    finished = false;
    DurationConnection connection;
    DatabaseOutcome outcome = connection.open(databasePath, key);
    if (outcome == DatabaseOutcome::Done) {
        connection.useForTidying(interruption);
        outcome = beginWrite(connection);
    }
    if (outcome != DatabaseOutcome::Done)
        return outcome;

    qint64 sweptDay = 0;
    std::optional<QByteArray> resumeAfter;
    {
        Statement tidying(connection.db(), SelectTidying);
        if (tidying.prepared() != SQLITE_OK)
            return outcomeOf(tidying.prepared());
        const int code = sqlite3_step(tidying.get());
        if (code == SQLITE_ROW) {
            sweptDay = sqlite3_column_int64(tidying.get(), 0);
            if (sqlite3_column_type(tidying.get(), 1) == SQLITE_BLOB)
                resumeAfter = blobOf(tidying.get(), 1);
        } else if (code != SQLITE_DONE) {
            return outcomeOf(code);
        }
    }
    if (!resumeAfter && sweptDay > today - DurationTidyEveryDays) {
        const DatabaseOutcome committed = commitTidyingStep(connection, interruption);
        finished = committed == DatabaseOutcome::Done;
        return committed;
    }

    // A row's day of use may lag its last use by up to DurationUseRefreshDays.
    const qint64 forgetBefore = today - DurationForgetAfterDays - DurationUseRefreshDays;
    QList<QByteArray> expired;
    QByteArray last;
    int walked = 0;
    // Removing a row costs far more than looking at one: a step removes a tenth as many.
    const int removals = qMax(1, rowBudget / 10);
    {
        Statement walk(connection.db(), resumeAfter ? WalkOnFrom : WalkFromStart);
        if (walk.prepared() != SQLITE_OK)
            return outcomeOf(walk.prepared());
        int index = 1;
        if (resumeAfter)
            walk.bindBlob(index++, *resumeAfter);
        sqlite3_bind_int(walk.get(), index, rowBudget);
        int code = SQLITE_DONE;
        while (expired.size() < removals && (code = sqlite3_step(walk.get())) == SQLITE_ROW) {
            ++walked;
            last = blobOf(walk.get(), 0);
            if (sqlite3_column_int64(walk.get(), 1) < forgetBefore)
                expired.append(last);
        }
        if (expired.size() < removals && code != SQLITE_DONE)
            return outcomeOf(code);
    }
    Statement drop(connection.db(), DropRow);
    Statement store(connection.db(), StoreTidying);
    for (const Statement* statement : {&drop, &store})
        if (statement->prepared() != SQLITE_OK)
            return outcomeOf(statement->prepared());
    for (const QByteArray& path : expired) {
        drop.bindBlob(1, path);
        if (int code = drop.run(); code != SQLITE_OK)
            return outcomeOf(code);
    }
    // The query's limit was not reached, nor was the walk cut short: the table has no more.
    const bool walkEnds = walked < rowBudget && expired.size() < removals;
    sqlite3_bind_int64(store.get(), 1, walkEnds ? today : sweptDay);
    if (walkEnds)
        sqlite3_bind_null(store.get(), 2);
    else
        store.bindBlob(2, last);
    if (int code = store.run(); code != SQLITE_OK)
        return outcomeOf(code);
    const DatabaseOutcome committed = commitTidyingStep(connection, interruption);
    finished = committed == DatabaseOutcome::Done && walkEnds;
    return committed;
}

bool replaceDatabase(const QString& databasePath, const DatabaseFileKey& key, qint64 today) {
    DatabaseLock lock(databasePath);
    if (!lock.held())
        return false;
    const QByteArray name = QFile::encodeName(databasePath);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0) {
        if (!key.known || static_cast<quint64>(info.st_dev) != key.device ||
            static_cast<quint64>(info.st_ino) != key.inode)
            return true; // another copy has put a new one in its place already
        // The journals first: a journal left behind would be played into the new database.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            ::unlink((name + suffix).constData());
        const QByteArray aside = name + ".set-aside";
        ::unlink(aside.constData());
        ::rmdir(aside.constData());
        if (::rename(name.constData(), aside.constData()) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }

    // Made whole under another name and then moved in, so no copy of the program ever opens a
    // database half made.
    const QByteArray fresh = name + ".new";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((fresh + suffix).constData());
    bool made;
    {
        DurationConnection connection;
        made = connection.create(fresh, today);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::unlink((fresh + suffix).constData());
    if (made && ::rename(fresh.constData(), name.constData()) == 0)
        return true;
    ::unlink(fresh.constData());
    return false;
}

} // namespace sundrask
