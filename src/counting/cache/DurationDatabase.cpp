#include "counting/cache/DurationDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
// "SDRS": marks the file as this program's duration cache; the layout version is user_version.
constexpr int ApplicationId = 0x53445253;
constexpr int LayoutVersion = 1;

const char* const CreateTable = "CREATE TABLE durations ("
                                " path BLOB PRIMARY KEY NOT NULL,"
                                " device INTEGER NOT NULL,"
                                " inode INTEGER NOT NULL,"
                                " size INTEGER NOT NULL,"
                                " mtime_s INTEGER NOT NULL,"
                                " mtime_ns INTEGER NOT NULL,"
                                " ctime_s INTEGER NOT NULL,"
                                " ctime_ns INTEGER NOT NULL,"
                                " seconds REAL NOT NULL,"
                                " length_tag_lied INTEGER NOT NULL"
                                ") STRICT, WITHOUT ROWID";
const char* const SelectRows = "SELECT path, device, inode, size, mtime_s, mtime_ns, ctime_s, "
                               "ctime_ns, seconds, length_tag_lied FROM durations";
const char* const StoreRow = "INSERT OR REPLACE INTO durations (path, device, inode, size, "
                             "mtime_s, mtime_ns, ctime_s, ctime_ns, seconds, length_tag_lied) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* const DropRow = "DELETE FROM durations WHERE path = ?";

DatabaseOutcome outcomeOf(int code) {
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return DatabaseOutcome::Done;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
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

// One short-lived connection: the cache holds no connection between the read at the start of a
// count and the write at its end, so a file set aside is never one another copy keeps open for
// long.
class Connection {
public:
    ~Connection() {
        if (m_db) {
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(m_db);
        }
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
    bool create(const QByteArray& name) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK)
            return false;
        const QByteArray layout =
            QByteArrayLiteral("BEGIN; PRAGMA application_id = ") +
            QByteArray::number(ApplicationId) + QByteArrayLiteral("; PRAGMA user_version = ") +
            QByteArray::number(LayoutVersion) + "; " + CreateTable + "; COMMIT;";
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

    // Runs statements whose rows, if any, are not needed.
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // Checks that the file is this program's cache in this layout.
    DatabaseOutcome checkLayout() {
        qint64 applicationId = 0;
        qint64 version = 0;
        int code = readInteger(m_db, "PRAGMA application_id", applicationId);
        if (code == SQLITE_OK)
            code = readInteger(m_db, "PRAGMA user_version", version);
        if (code != SQLITE_OK)
            return outcomeOf(code);
        return applicationId == ApplicationId && version == LayoutVersion
                   ? DatabaseOutcome::Done
                   : DatabaseOutcome::NotOurs;
    }

private:
    sqlite3* m_db = nullptr;
};

void bindRow(sqlite3_stmt* statement, const QByteArray& path, const DurationRow& row) {
    const FileIdentity& id = row.identity;
    sqlite3_bind_blob(statement, 1, path.constData(), static_cast<int>(path.size()), SQLITE_STATIC);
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
}

// Reads the current row; false when a column holds what no row of ours can hold.
bool readRow(sqlite3_stmt* statement, QByteArray& path, DurationRow& row) {
    if (sqlite3_column_type(statement, 0) != SQLITE_BLOB ||
        sqlite3_column_type(statement, 8) != SQLITE_FLOAT)
        return false;
    for (int column = 1; column <= 9; ++column)
        if (column != 8 && sqlite3_column_type(statement, column) != SQLITE_INTEGER)
            return false;
    path = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                      sqlite3_column_bytes(statement, 0));
    FileIdentity& id = row.identity;
    id.device = static_cast<quint64>(sqlite3_column_int64(statement, 1));
    id.inode = static_cast<quint64>(sqlite3_column_int64(statement, 2));
    id.size = sqlite3_column_int64(statement, 3);
    id.modifiedSeconds = sqlite3_column_int64(statement, 4);
    id.modifiedNanoseconds = sqlite3_column_int64(statement, 5);
    id.changedSeconds = sqlite3_column_int64(statement, 6);
    id.changedNanoseconds = sqlite3_column_int64(statement, 7);
    row.duration.seconds = sqlite3_column_double(statement, 8);
    row.duration.lengthTagLied = sqlite3_column_int64(statement, 9) != 0;
    return true;
}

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
DatabaseOutcome readRows(Connection& connection, DurationRows& rows) {
    if (int code = connection.exec("BEGIN"); code != SQLITE_OK)
        return outcomeOf(code);
    if (DatabaseOutcome outcome = connection.checkLayout(); outcome != DatabaseOutcome::Done)
        return outcome;
    Statement select(connection.db(), SelectRows);
    if (select.prepared() != SQLITE_OK)
        return outcomeOf(select.prepared());
    QByteArray path;
    DurationRow row;
    int code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        if (!readRow(select.get(), path, row))
            return DatabaseOutcome::NotOurs;
        rows.insert(path, row);
    }
    if (code != SQLITE_DONE)
        return outcomeOf(code);
    return outcomeOf(connection.exec("COMMIT"));
}

} // namespace

DatabaseOutcome readDurationRows(const QString& databasePath, DurationRows& rows,
                                 DatabaseFileKey& key) {
    rows.clear();
    DatabaseOutcome outcome;
    {
        Connection connection;
        outcome = connection.open(databasePath, key);
        if (outcome == DatabaseOutcome::Done)
            outcome = readRows(connection, rows);
    }
    if (outcome != DatabaseOutcome::Done)
        rows.clear();
    return outcome;
}

DatabaseOutcome writeDurationChanges(const QString& databasePath, const DurationChanges& changes) {
    Connection connection;
    DatabaseFileKey key;
    DatabaseOutcome outcome = connection.open(databasePath, key);
    if (outcome != DatabaseOutcome::Done)
        return outcome;
    if (int code = connection.exec("BEGIN IMMEDIATE"); code != SQLITE_OK)
        return outcomeOf(code);
    // The file may have been replaced since the count read it: write only into our own layout.
    if (outcome = connection.checkLayout(); outcome != DatabaseOutcome::Done)
        return outcome;

    Statement store(connection.db(), StoreRow);
    Statement drop(connection.db(), DropRow);
    if (store.prepared() != SQLITE_OK)
        return outcomeOf(store.prepared());
    if (drop.prepared() != SQLITE_OK)
        return outcomeOf(drop.prepared());
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        sqlite3_stmt* statement = change.value() ? store.get() : drop.get();
        if (change.value())
            bindRow(statement, change.key(), *change.value());
        else
            sqlite3_bind_blob(statement, 1, change.key().constData(),
                              static_cast<int>(change.key().size()), SQLITE_STATIC);
        const int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (code != SQLITE_DONE)
            return outcomeOf(code);
    }
    return outcomeOf(connection.exec("COMMIT"));
}

bool replaceDatabase(const QString& databasePath, const DatabaseFileKey& key) {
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
        Connection connection;
        made = connection.create(fresh);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::unlink((fresh + suffix).constData());
    if (made && ::rename(fresh.constData(), name.constData()) == 0)
        return true;
    ::unlink(fresh.constData());
    return false;
}

} // namespace sundrask
