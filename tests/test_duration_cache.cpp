// The cache of measured durations: when it trusts a row, what it does with a database that is
// not fit to use, two copies of the program at once, and the privacy of its files.
#include "counting/cache/CacheFolder.h"
#include "counting/cache/DurationCache.h"
#include "counting/cache/DurationDatabase.h"
#include "counting/cache/RememberedSongs.h"
#include "counting/results/SongResults.h"
#include "support/FileChanges.h"
#include "support/TempTree.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <tuple>
#include <unistd.h>

using namespace sundrask;

namespace {
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What a lookup found, in one comparable text: "gone", "miss", or the remembered figure with
// all its digits and whether the tag lied.
QString outcomeOf(const DurationCache::Lookup& lookup) {
    if (!lookup.identity)
        return QStringLiteral("gone");
    if (!lookup.remembered)
        return QStringLiteral("miss");
    return QString::number(lookup.remembered->seconds, 'g', 17) +
           (lookup.remembered->lengthTagLied ? QStringLiteral(" lied") : QString());
}

// Measures a song the way a count would: identity first, then the figure.
void rememberNow(DurationCache& cache, const QString& path, double seconds, bool lied = false) {
    const DurationCache::Lookup lookup = cache.lookup(path);
    QVERIFY(lookup.identity);
    cache.remember(path, *lookup.identity, seconds, lied);
}

// Runs `work` in two child processes released at the same moment, as two copies of the program
// would; returns what each returned.
QList<bool> inTwoProcesses(const std::function<bool(int)>& work) {
    // A child must not inherit SQLite's locks half-held by the tidying's thread.
    int gate[2];
    if (!stopDurationCacheTidying(std::chrono::seconds(10)) || ::pipe(gate) != 0)
        return {};
    QList<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(gate[1]);
            char byte;
            (void)::read(gate[0], &byte, 1); // returns when the parent closes the gate
            ::_exit(work(copy) ? 0 : 1);
        }
        children.append(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    QList<bool> results;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        results.append(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return results;
}

// Bytes that differ from those of another seed at every place.
QByteArray patterned(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) % 251);
    return bytes;
}

QString runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000))
        return tool + QStringLiteral(" did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return QString();
}

// An exFAT file system in an image file, mounted through FUSE on a loop device, as a memory
// card or a USB stick would be. Needs root, exfatprogs and exfat-fuse.
class ExfatImage {
public:
    ExfatImage(const QString& image, const QString& mountPoint) : m_mountPoint(mountPoint) {
        const QStringList system{"/usr/sbin", "/sbin", "/usr/bin", "/bin"};
        const QString makeFileSystem = QStandardPaths::findExecutable("mkfs.exfat", system);
        if (::geteuid() != 0)
            m_skipReason = QStringLiteral("mounting a loop image needs root");
        else if (makeFileSystem.isEmpty() ||
                 QStandardPaths::findExecutable("mount.exfat-fuse", system).isEmpty())
            m_skipReason = QStringLiteral("exfatprogs or exfat-fuse is not installed");
        else if (QFile file(image); !file.open(QIODevice::WriteOnly) || !file.resize(16 << 20))
            m_skipReason = QStringLiteral("no room for the image");
        else if (const QString error = runTool(makeFileSystem, {image}); !error.isEmpty())
            m_skipReason = QStringLiteral("mkfs.exfat failed: ") + error;
        else if (!QDir().mkpath(mountPoint))
            m_skipReason = QStringLiteral("no mount point");
        m_image = image;
    }
    ~ExfatImage() { unmount(); }
    ExfatImage(const ExfatImage&) = delete;
    ExfatImage& operator=(const ExfatImage&) = delete;

    const QString& skipReason() const { return m_skipReason; }

    // Empty when mounted, else why not.
    QString mount() {
        const QString error = runTool(QStringLiteral("mount"),
                                      {"-t", "exfat-fuse", "-o", "loop", m_image, m_mountPoint});
        m_mounted = error.isEmpty();
        return error;
    }

    bool unmount() {
        if (!m_mounted)
            return true;
        m_mounted = !runTool(QStringLiteral("umount"), {m_mountPoint}).isEmpty();
        return !m_mounted;
    }

private:
    QString m_image;
    QString m_mountPoint;
    QString m_skipReason;
    bool m_mounted = false;
};

// The paths the database holds rows for, in path order, and the outcome of its integrity check,
// read straight from the file.
struct DatabaseContents {
    QStringList paths;
    QString integrity;
};

DatabaseContents contentsOf(const QString& database) {
    DatabaseContents contents;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        for (const char* sql :
             {"SELECT path FROM durations ORDER BY path", "PRAGMA integrity_check"}) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const QByteArray text(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                      sqlite3_column_bytes(statement, 0));
                if (sql[0] == 'S')
                    contents.paths << QFile::decodeName(text);
                else
                    contents.integrity += QString::fromUtf8(text);
            }
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return contents;
}

// A valid SQLite database that is not ours, made by running `sql` on a new file.
void makeDatabase(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_close(db), SQLITE_OK);
}
} // namespace

class DurationCacheTest : public QObject {
    Q_OBJECT
public:
    DurationCacheTest() { qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path())); }

private slots:
    void init() {
        m_tree.emplace();
        QVERIFY(m_tree->isValid());
        m_database = m_tree->path("durations.sqlite");
    }

    // Every way a song can stand at the second count, side by side.
    void onlyAnUnchangedFileIsTrusted() {
        const QStringList names{"unchanged", "liar",     "grown",        "rewritten-old-time",
                                "replaced",  "relinked", "through-link", "gone"};
        for (const QString& name : names)
            QVERIFY(m_tree->file(name + ".mp3", "ten bytes!"));
        QVERIFY(m_tree->file("other.mp3", "ten bytes?"));
        QVERIFY(m_tree->link("link.mp3", m_tree->path("unchanged.mp3")));
        QVERIFY(m_tree->link("moving-link.mp3", m_tree->path("relinked.mp3")));

        DurationCache first = DurationCache::openFile(m_database);
        QVERIFY(first.isEnabled());
        for (const QString& name : names)
            rememberNow(first, m_tree->path(name + ".mp3"), 2.5);
        rememberNow(first, m_tree->path("liar.mp3"), 171.25, true);
        rememberNow(first, m_tree->path("link.mp3"), 2.5);
        rememberNow(first, m_tree->path("moving-link.mp3"), 2.5);
        QVERIFY(first.commit());

        QVERIFY(m_tree->file("grown.mp3", "eleven bytes"));
        QVERIFY(rewriteWithOldTime(m_tree->path("rewritten-old-time.mp3"), "TEN BYTES!"));
        // Another file of the same size and modification time put in its place.
        const std::optional<FileIdentity> old = takeFileIdentity(m_tree->path("replaced.mp3"));
        QVERIFY(m_tree->file("replacement.mp3", "ten bytes#"));
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {static_cast<time_t>(old->modifiedSeconds),
                                    static_cast<long>(old->modifiedNanoseconds)}};
        QCOMPARE(::utimensat(AT_FDCWD,
                             QFile::encodeName(m_tree->path("replacement.mp3")).constData(), times,
                             0),
                 0);
        QCOMPARE(::rename(QFile::encodeName(m_tree->path("replacement.mp3")).constData(),
                          QFile::encodeName(m_tree->path("replaced.mp3")).constData()),
                 0);
        QVERIFY(QFile::remove(m_tree->path("moving-link.mp3")));
        QVERIFY(m_tree->link("moving-link.mp3", m_tree->path("other.mp3")));
        QVERIFY(QFile::remove(m_tree->path("gone.mp3")));
        QVERIFY(m_tree->file("new.mp3", "ten bytes!"));

        DurationCache second = DurationCache::openFile(m_database);
        QVERIFY(second.isEnabled());
        QStringList found;
        for (const QString& name : names + QStringList{"link", "moving-link", "new"})
            found << name + u'=' + outcomeOf(second.lookup(m_tree->path(name + ".mp3")));
        QCOMPARE(found, (QStringList{"unchanged=2.5", "liar=171.25 lied", "grown=miss",
                                     "rewritten-old-time=miss", "replaced=miss", "relinked=2.5",
                                     "through-link=2.5", "gone=gone", "link=2.5",
                                     "moving-link=miss", "new=miss"}));
    }

    // What a count settled about its songs' length tags decides what it remembers: a liar is
    // remembered as one; a song whose tag disagreed with its audio but was not proved wrong (its
    // copy agreed, or could not be made) is not remembered at all, so the next count decides
    // anew; a song SoX could not measure is tried again too.
    void onlySettledLengthTagsAreRemembered() {
        const QStringList names{"plain", "doubted", "liar", "unmeasured"};
        QStringList songs;
        for (const QString& name : names) {
            QVERIFY(m_tree->file(name + ".mp3", "ten bytes!"));
            songs << m_tree->path(name + ".mp3");
        }
        DurationCache cache = DurationCache::openFile(m_database);
        QVERIFY(cache.isEnabled());
        SongResults results(songs.size());
        RememberedSongs remembered = lookUpRememberedSongs(cache, songs, results);
        QCOMPARE(remembered.toMeasure, (QList<qsizetype>{1, 2, 3, 4}));
        results.setMeasured(1, 2.5);
        results.setMeasured(2, 285.0);
        results.setMeasured(3, 2.75);
        settleRememberedLengthTags(remembered, {2, 3}, {3});
        rememberMeasuredSongs(cache, songs, remembered, results);
        QVERIFY(cache.commit());

        DurationCache next = DurationCache::openFile(m_database);
        QStringList found;
        for (qsizetype i = 0; i < songs.size(); ++i)
            found << names.at(i) + u'=' + outcomeOf(next.lookup(songs.at(i)));
        QCOMPARE(found,
                 (QStringList{"plain=2.5", "doubted=miss", "liar=2.75 lied", "unmeasured=miss"}));
        QCOMPARE(lyingLengthTagPositions(remembered), QList<qsizetype>{3});
    }

    // The sum of remembered songs must be the sum a count without the cache makes: the double
    // comes back bit for bit, integral ones and extremes included.
    void figuresComeBackBitForBit() {
        const QList<double> figures{0.1 + 0.2, 285.67, 4.0,     9007199254740992.0, 1e300, 5e-324,
                                    -0.0,      0.0,    2851.25, 1.0 / 3.0};
        DurationCache cache = DurationCache::openFile(m_database);
        for (int i = 0; i < figures.size(); ++i) {
            const QString song = m_tree->path(QStringLiteral("song-%1.mp3").arg(i));
            QVERIFY(m_tree->file(QStringLiteral("song-%1.mp3").arg(i), "x"));
            rememberNow(cache, song, figures[i], i % 2 == 1);
        }
        // Figures no count could add exactly again are not kept.
        QVERIFY(m_tree->file("infinite.mp3", "x"));
        QVERIFY(m_tree->file("nan.mp3", "x"));
        rememberNow(cache, m_tree->path("infinite.mp3"), qInf());
        rememberNow(cache, m_tree->path("nan.mp3"), qQNaN());
        QVERIFY(cache.commit());

        DurationCache again = DurationCache::openFile(m_database);
        QCOMPARE(again.rememberedCount(), figures.size());
        double sum = 0, expectedSum = 0;
        for (int i = 0; i < figures.size(); ++i) {
            const auto lookup = again.lookup(m_tree->path(QStringLiteral("song-%1.mp3").arg(i)));
            QVERIFY(lookup.remembered);
            // -0.0 may come back as 0.0, which adds the same to any sum begun at 0.
            QVERIFY2(sameBits(lookup.remembered->seconds, figures[i]) ||
                         (figures[i] == 0.0 && lookup.remembered->seconds == 0.0),
                     qPrintable(QString::number(figures[i], 'g', 17)));
            QCOMPARE(lookup.remembered->lengthTagLied, i % 2 == 1);
            sum += lookup.remembered->seconds;
            expectedSum += figures[i];
        }
        QVERIFY(sameBits(sum, expectedSum));
        QCOMPARE(outcomeOf(again.lookup(m_tree->path("infinite.mp3"))), QStringLiteral("miss"));
        QCOMPARE(outcomeOf(again.lookup(m_tree->path("nan.mp3"))), QStringLiteral("miss"));
    }

    // A row is trusted only with the identity taken before measuring: a file changed while
    // SoX measured it is measured again next time.
    void identityIsTheOneTakenBeforeMeasuring() {
        QVERIFY(m_tree->file("song.mp3", "first take"));
        const QString song = m_tree->path("song.mp3");
        DurationCache cache = DurationCache::openFile(m_database);
        const DurationCache::Lookup before = cache.lookup(song);
        QVERIFY(before.identity && !before.remembered);
        QVERIFY(rewriteWithOldTime(song, "second tak")); // changed while "SoX ran"
        cache.remember(song, *before.identity, 3.0, false);
        QVERIFY(cache.commit());
        QCOMPARE(outcomeOf(DurationCache::openFile(m_database).lookup(song)),
                 QStringLiteral("miss"));
    }

    void songsFoundGoneAreForgotten() {
        QVERIFY(m_tree->file("kept.mp3", "k"));
        QVERIFY(m_tree->file("gone.mp3", "g"));
        DurationCache first = DurationCache::openFile(m_database);
        rememberNow(first, m_tree->path("kept.mp3"), 1.5);
        rememberNow(first, m_tree->path("gone.mp3"), 2.5);
        QVERIFY(first.commit());
        QVERIFY(QFile::remove(m_tree->path("gone.mp3")));

        DurationCache second = DurationCache::openFile(m_database);
        QCOMPARE(second.rememberedCount(), 2);
        QVERIFY(!second.lookup(m_tree->path("gone.mp3")).identity);
        second.forget(m_tree->path("gone.mp3"));
        QVERIFY(second.commit());

        // The file coming back under that name is a new song.
        QVERIFY(m_tree->file("gone.mp3", "g"));
        DurationCache third = DurationCache::openFile(m_database);
        QCOMPARE(third.rememberedCount(), 1);
        QCOMPARE(outcomeOf(third.lookup(m_tree->path("kept.mp3"))), QStringLiteral("1.5"));
        QCOMPARE(outcomeOf(third.lookup(m_tree->path("gone.mp3"))), QStringLiteral("miss"));
    }

    void unfitDatabaseIsSetAsideAndRebuilt_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage bytes") << "garbage";
        QTest::newRow("damaged pages") << "damaged";
        QTest::newRow("another program's database") << "foreign";
        QTest::newRow("our mark, another layout version") << "version";
        QTest::newRow("our mark and version, no table") << "table";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a link in its place") << "link";
    }

    void unfitDatabaseIsSetAsideAndRebuilt() {
        QFETCH(QString, kind);
        // The damage is done between two counts, not under the tidying's eyes.
        const TidyingPause notYet;
        QVERIFY(m_tree->file("song.mp3", "s"));
        const QString song = m_tree->path("song.mp3");
        const QString elsewhere = m_tree->path("elsewhere.sqlite");
        if (kind == "garbage") {
            QByteArray garbage;
            for (int i = 0; i < 8192; ++i)
                garbage.append(char((i * 7919 + 13) % 251));
            QVERIFY(writeWholeFile(m_database, garbage));
        } else if (kind == "damaged") {
            // A real cache of many rows whose inner pages are then overwritten.
            DurationCache cache = DurationCache::openFile(m_database);
            for (int i = 0; i < 3000; ++i)
                cache.remember(QStringLiteral("/music/song-%1.mp3").arg(i), FileIdentity{}, i,
                               false);
            QVERIFY(cache.commit());
            QFile file(m_database);
            QVERIFY(file.size() > 16 * 4096);
            QVERIFY(file.open(QIODevice::ReadWrite));
            for (qint64 offset = 2 * 4096; offset < file.size(); offset += 4096) {
                file.seek(offset);
                file.write(QByteArray(64, '\x5a'));
            }
        } else if (kind == "foreign") {
            makeDatabase(m_database, "CREATE TABLE notes (text TEXT); "
                                     "INSERT INTO notes VALUES ('someone else''s');");
        } else if (kind == "version") {
            makeDatabase(m_database,
                         "PRAGMA application_id = 1396986451; PRAGMA user_version = 3;"
                         "CREATE TABLE durations (path BLOB PRIMARY KEY, seconds REAL);");
        } else if (kind == "table") {
            makeDatabase(m_database, "PRAGMA application_id = 1396986451; PRAGMA user_version = 1;"
                                     "CREATE TABLE other (x);");
        } else if (kind == "folder") {
            QVERIFY(m_tree->file("durations.sqlite/inside", "x"));
        } else {
            QVERIFY(writeWholeFile(elsewhere, "not to be touched"));
            QVERIFY(m_tree->link("durations.sqlite", elsewhere));
        }
        const QByteArray before = contentOf(m_database);

        // Damage within the table shows only when a lookup meets it, as this one does.
        DurationCache cache = DurationCache::openFile(m_database);
        QVERIFY(cache.isEnabled());
        QCOMPARE(outcomeOf(cache.lookup(song)), QStringLiteral("miss"));
        QVERIFY(cache.isEnabled());
        QCOMPARE(cache.rememberedCount(), 0);
        const QString aside = m_database + QStringLiteral(".set-aside");
        QVERIFY(QFileInfo::exists(aside));
        if (kind == "folder")
            QVERIFY(QFileInfo(aside + "/inside").isFile());
        else if (kind == "link")
            QCOMPARE(QFileInfo(aside).symLinkTarget(), elsewhere);
        else
            QCOMPARE(contentOf(aside), before);
        if (kind == "link")
            QCOMPARE(contentOf(elsewhere), QByteArray("not to be touched"));

        // The new database serves the next count.
        rememberNow(cache, song, 4.25);
        QVERIFY(cache.commit());
        DurationCache next = DurationCache::openFile(m_database);
        QCOMPARE(next.rememberedCount(), 1);
        QCOMPARE(outcomeOf(next.lookup(song)), QStringLiteral("4.25"));
        QCOMPARE(modeOf(m_database), mode_t(0600));
    }

    // Another copy holding the database beyond the wait: the cache gives up for this count,
    // quickly, and leaves the database as it is.
    void lockedDatabaseIsLeftAloneForThisCount() {
        const TidyingPause notYet; // the tidying's own connection would take the lock first
        QVERIFY(m_tree->file("song.mp3", "s"));
        QVERIFY(m_tree->file("second.mp3", "t"));
        const QString song = m_tree->path("song.mp3");
        {
            DurationCache cache = DurationCache::openFile(m_database);
            rememberNow(cache, song, 7.5);
            QVERIFY(cache.commit());
        }

        sqlite3* holder = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_database).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder,
                              "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                              "DELETE FROM durations;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QElapsedTimer clock;
        clock.start();
        DurationCache blocked = DurationCache::openFile(m_database);
        QVERIFY(clock.elapsed() < 3 * DatabaseBusyMilliseconds);
        QVERIFY(!blocked.isEnabled());
        const DurationCache::Lookup lookup = blocked.lookup(song);
        QVERIFY(lookup.identity && !lookup.remembered);
        blocked.remember(song, *lookup.identity, 7.5, false);
        QVERIFY(!blocked.commit());
        QVERIFY(!QFileInfo::exists(m_database + QStringLiteral(".set-aside")));
        QCOMPARE(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_close(holder), SQLITE_OK);

        // A writer that holds its transaction through our commit: the commit gives up.
        DurationCache open = DurationCache::openFile(m_database);
        QVERIFY(open.isEnabled());
        QCOMPARE(outcomeOf(open.lookup(song)), QStringLiteral("7.5"));
        rememberNow(open, m_tree->path("second.mp3"), 1.25);
        QCOMPARE(sqlite3_open(QFile::encodeName(m_database).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        clock.restart();
        QVERIFY(!open.commit());
        QVERIFY(clock.elapsed() < 3 * DatabaseBusyMilliseconds);
        QCOMPARE(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_close(holder), SQLITE_OK);
        DurationCache after = DurationCache::openFile(m_database);
        QCOMPARE(after.rememberedCount(), 1);
        QCOMPARE(outcomeOf(after.lookup(song)), QStringLiteral("7.5"));
    }

    // Two copies that read the cache, measured, and commit at the same moment: both commits
    // land, row by row.
    void twoCopiesCommitAtOnce() {
        constexpr int Songs = 4000;
        for (int i = 0; i < Songs; ++i)
            QVERIFY(m_tree->file(QStringLiteral("song-%1.mp3").arg(i), "x"));
        { // an existing cache, as on any count after the first
            DurationCache cache = DurationCache::openFile(m_database);
            rememberNow(cache, m_tree->path("song-0.mp3"), 0.5);
            QVERIFY(cache.commit());
        }
        const auto results = inTwoProcesses([&](int copy) {
            DurationCache cache = DurationCache::openFile(m_database);
            if (!cache.isEnabled())
                return false;
            // The first copy measured the lower three quarters, the second the upper ones.
            const int from = copy == 0 ? 0 : Songs / 4;
            const int to = copy == 0 ? Songs * 3 / 4 : Songs;
            for (int i = from; i < to; ++i) {
                const QString song = m_tree->path(QStringLiteral("song-%1.mp3").arg(i));
                cache.remember(song, *cache.lookup(song).identity, i + 0.125, false);
            }
            return cache.commit();
        });
        QCOMPARE(results, (QList<bool>{true, true}));
        DurationCache after = DurationCache::openFile(m_database);
        QCOMPARE(after.rememberedCount(), Songs);
        for (int i = 0; i < Songs; ++i)
            QCOMPARE(outcomeOf(after.lookup(m_tree->path(QStringLiteral("song-%1.mp3").arg(i)))),
                     QString::number(i + 0.125, 'g', 17));
    }

    void twoCopiesMakeTheDatabaseAtOnce_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("none yet") << false;
        QTest::newRow("a damaged one") << true;
    }

    // Two copies finding no usable database at once: one makes the new one, neither throws
    // away the other's, and both copies' rows are kept.
    void twoCopiesMakeTheDatabaseAtOnce() {
        QFETCH(bool, damaged);
        QVERIFY(m_tree->file("a.mp3", "a"));
        QVERIFY(m_tree->file("b.mp3", "b"));
        if (damaged)
            QVERIFY(writeWholeFile(m_database, QByteArray(4096, '\x7f')));
        const auto results = inTwoProcesses([&](int copy) {
            DurationCache cache = DurationCache::openFile(m_database);
            const QString song = m_tree->path(copy == 0 ? "a.mp3" : "b.mp3");
            cache.remember(song, *cache.lookup(song).identity, copy + 1.0, false);
            return cache.isEnabled() && cache.commit();
        });
        QCOMPARE(results, (QList<bool>{true, true}));
        DurationCache after = DurationCache::openFile(m_database);
        QCOMPARE(after.rememberedCount(), 2);
        QCOMPARE(outcomeOf(after.lookup(m_tree->path("a.mp3"))), QStringLiteral("1"));
        QCOMPARE(outcomeOf(after.lookup(m_tree->path("b.mp3"))), QStringLiteral("2"));
        QCOMPARE(contentOf(m_database + ".set-aside"), damaged ? QByteArray(4096, '\x7f') : "");
    }

    // The folder and the files are the user's alone, whatever the umask, and a folder left
    // open to others is closed.
    void cacheIsPrivate() {
        const QString home = m_tree->path("cache home");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home));
        const QString folder = home + QStringLiteral("/sundrask");
        QCOMPARE(cacheFolderPath(), folder);
        const mode_t oldMask = ::umask(0);
        DurationCache cache = DurationCache::open();
        QVERIFY(m_tree->file("song.mp3", "s"));
        rememberNow(cache, m_tree->path("song.mp3"), 1.0);
        const bool committed = cache.commit();
        ::umask(oldMask);
        QVERIFY(committed);
        QCOMPARE(cache.databasePath(), folder + QStringLiteral("/durations.sqlite"));
        QCOMPARE(modeOf(home), mode_t(0700));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(files.contains("durations.sqlite"));
        for (const QString& file : files)
            QVERIFY2(modeOf(folder + u'/' + file) == 0600, qPrintable(file));

        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(cache.databasePath()).constData(), 0644), 0);
        DurationCache again = DurationCache::open();
        QVERIFY(again.isEnabled());
        QCOMPARE(outcomeOf(again.lookup(m_tree->path("song.mp3"))), QStringLiteral("1"));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(cache.databasePath()), mode_t(0600));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path()));
    }

    void cacheFolderLocation() {
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", "/home/someone");
        qputenv("XDG_CACHE_HOME", "/var/cache-of-mine/");
        QCOMPARE(cacheFolderPath(), QStringLiteral("/var/cache-of-mine/sundrask"));
        qputenv("XDG_CACHE_HOME", "relative/cache"); // not allowed: the home folder's is used
        QCOMPARE(cacheFolderPath(), QStringLiteral("/home/someone/.cache/sundrask"));
        qunsetenv("XDG_CACHE_HOME");
        QCOMPARE(cacheFolderPath(), QStringLiteral("/home/someone/.cache/sundrask"));
        qputenv("HOME", savedHome);
        qputenv("XDG_CACHE_HOME", saved);
    }

    // A cache folder that cannot be used leaves the cache disabled: lookups still take the
    // identity, nothing is remembered, nothing throws, and the folder is left as it was.
    void unusableCacheFolderDisablesTheCache_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cache folder locked") << "locked";
        QTest::newRow("folder above it locked") << "home locked";
        QTest::newRow("a file in its place") << "file";
        QTest::newRow("someone else's folder") << "foreign";
    }

    void unusableCacheFolderDisablesTheCache() {
        QFETCH(QString, kind);
        if (::geteuid() == 0 && kind != "foreign" && kind != "file") {
            runAsNobody(QStringLiteral("unusableCacheFolderDisablesTheCache:") +
                        QString::fromLatin1(QTest::currentDataTag()));
            return;
        }
        if (::geteuid() != 0 && kind == "foreign")
            QSKIP("giving a folder to another user needs root");
        const QString home = m_tree->path("home");
        const QString folder = home + "/sundrask";
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home));
        if (kind == "file")
            QVERIFY(m_tree->file("home/sundrask", "x"));
        else
            QVERIFY(m_tree->folder("home/sundrask"));
        if (kind == "foreign")
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        if (kind == "locked")
            QVERIFY(m_tree->chmod("home/sundrask", 0));
        const mode_t before = modeOf(folder);
        if (kind == "home locked")
            QVERIFY(m_tree->chmod("home", 0));
        QVERIFY(m_tree->file("song.mp3", "s"));

        DurationCache cache = DurationCache::open();
        QVERIFY(!cache.isEnabled());
        const DurationCache::Lookup lookup = cache.lookup(m_tree->path("song.mp3"));
        QVERIFY(lookup.identity && !lookup.remembered);
        cache.remember(m_tree->path("song.mp3"), *lookup.identity, 1.0, false);
        QVERIFY(!cache.commit());

        QVERIFY(m_tree->chmod("home", 0700));
        QCOMPARE(modeOf(folder), before);
        QVERIFY(m_tree->chmod("home/sundrask", 0700));
        QVERIFY(!QFileInfo::exists(folder + "/durations.sqlite"));
    }

    // A cache file of the previous layout keeps serving: its rows are trusted as before and the
    // file is brought up to date in place, never set aside.
    void olderLayoutKeepsItsRows() {
        QVERIFY(m_tree->file("kept.mp3", "ten bytes!"));
        QVERIFY(m_tree->file("changed.mp3", "ten bytes!"));
        const QString kept = m_tree->path("kept.mp3");
        const QString changed = m_tree->path("changed.mp3");
        makeDatabase(m_database, "PRAGMA application_id = 1396986451; PRAGMA user_version = 1;"
                                 "CREATE TABLE durations (path BLOB PRIMARY KEY NOT NULL,"
                                 " device INTEGER NOT NULL, inode INTEGER NOT NULL,"
                                 " size INTEGER NOT NULL, mtime_s INTEGER NOT NULL,"
                                 " mtime_ns INTEGER NOT NULL, ctime_s INTEGER NOT NULL,"
                                 " ctime_ns INTEGER NOT NULL, seconds REAL NOT NULL,"
                                 " length_tag_lied INTEGER NOT NULL) STRICT, WITHOUT ROWID;");
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_database).constData(), &db), SQLITE_OK);
        for (const auto& [path, seconds, lied] :
             {std::tuple{kept, 171.25, 1}, std::tuple{changed, 2.5, 0}}) {
            const std::optional<FileIdentity> id = takeFileIdentity(path);
            QVERIFY(id);
            const QByteArray sql =
                QStringLiteral(
                    "INSERT INTO durations VALUES (?, %1, %2, %3, %4, %5, %6, %7, %8, %9)")
                    .arg(id->device)
                    .arg(id->inode)
                    .arg(id->size)
                    .arg(id->modifiedSeconds)
                    .arg(id->modifiedNanoseconds)
                    .arg(id->changedSeconds)
                    .arg(id->changedNanoseconds)
                    .arg(seconds)
                    .arg(lied)
                    .toUtf8();
            sqlite3_stmt* insert = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), SQLITE_OK);
            const QByteArray key = QFile::encodeName(path);
            sqlite3_bind_blob(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_finalize(insert);
        }
        QCOMPARE(sqlite3_close(db), SQLITE_OK);
        QVERIFY(rewriteWithOldTime(changed, "TEN BYTES!"));

        DurationCache cache = DurationCache::openFile(m_database);
        QVERIFY(cache.isEnabled());
        QCOMPARE(outcomeOf(cache.lookup(kept)), QStringLiteral("171.25 lied"));
        QCOMPARE(outcomeOf(cache.lookup(changed)), QStringLiteral("miss"));
        rememberNow(cache, changed, 3.5);
        QVERIFY(cache.commit());
        QVERIFY(!QFileInfo::exists(m_database + QStringLiteral(".set-aside")));
        DurationCache next = DurationCache::openFile(m_database);
        QCOMPARE(outcomeOf(next.lookup(kept)), QStringLiteral("171.25 lied"));
        QCOMPARE(outcomeOf(next.lookup(changed)), QStringLiteral("3.5"));
        QCOMPARE(next.rememberedCount(), 2);
    }

    // exFAT keeps no status-change time and gives a file the same inode number after a
    // remount: a song rewritten in place into another of the same size, its time set back, is
    // told apart only by its content's fingerprint. An untouched song is still recognised.
    void rewriteOnExfatAfterRemount() {
        ExfatImage image(m_tree->path("exfat.img"), m_tree->path("mounted"));
        if (!image.skipReason().isEmpty())
            QSKIP(qPrintable(image.skipReason()));
        if (const QString error = image.mount(); !error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the image cannot be mounted here: ") + error));
        const QString rewritten = m_tree->path("mounted/rewritten.mp3");
        const QString untouched = m_tree->path("mounted/untouched.mp3");
        // Songs of more than three fingerprint blocks, so the middle is read by no one.
        const QByteArray first = patterned(100000, 'a');
        const QByteArray second = patterned(100000, 'b');
        QVERIFY(writeWholeFile(rewritten, first));
        QVERIFY(writeWholeFile(untouched, first));
        // Times as the disk keeps them (to 10 ms), not as the driver held them in memory.
        QVERIFY(image.unmount());
        QCOMPARE(image.mount(), QString());

        DurationCache cache = DurationCache::openFile(m_database);
        rememberNow(cache, rewritten, 2.5);
        rememberNow(cache, untouched, 2.5);
        QVERIFY(cache.commit());
        const std::optional<FileIdentity> before = takeFileIdentity(rewritten);
        QVERIFY(before);

        QFile file(rewritten);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(second) == second.size());
        file.close();
        // Both times: the driver ignores a new modification time that comes without an access
        // time.
        const timespec old{static_cast<time_t>(before->modifiedSeconds),
                           static_cast<long>(before->modifiedNanoseconds)};
        const timespec times[2] = {old, old};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(rewritten).constData(), times, 0), 0);
        QVERIFY(image.unmount());
        QCOMPARE(image.mount(), QString());

        DurationCache next = DurationCache::openFile(m_database);
        QCOMPARE(outcomeOf(next.lookup(rewritten)), QStringLiteral("miss"));
        QCOMPARE(outcomeOf(next.lookup(untouched)), QStringLiteral("2.5"));

        // Nothing but the content told: same inode, size and both times.
        std::optional<FileIdentity> after = takeFileIdentity(rewritten);
        QVERIFY(after && !after->fingerprint.isEmpty());
        QVERIFY(after->fingerprint != before->fingerprint);
        after->fingerprint = before->fingerprint;
        QVERIFY2(*after == *before, "the file system told the rewrite by its times or inode");
        // On the file system of the cache itself the times are trusted: no content is read.
        QVERIFY(takeFileIdentity(m_database)->fingerprint.isEmpty());
    }

    // Rows no count has used for half a year go; a row used meanwhile stays. The walk goes a
    // few rows a step, resumes where it stopped, and is done for the week once at the end.
    void unusedRowsAreForgotten() {
        const TidyingPause byHandOnly; // the tidying's own thread stays out of the way
        constexpr qint64 Day = 20000;
        const QStringList names{"a", "b", "c", "d", "e"};
        for (const QString& name : names)
            QVERIFY(m_tree->file(name + ".mp3", name.toUtf8()));
        const auto song = [&](const QString& name) { return m_tree->path(name + ".mp3"); };
        {
            DurationCache cache = DurationCache::openFile(m_database, Day);
            for (const QString& name : names)
                rememberNow(cache, song(name), 1.5);
            QVERIFY(cache.commit());
        }
        { // b and d serve a count a hundred days later
            DurationCache cache = DurationCache::openFile(m_database, Day + 100);
            QCOMPARE(outcomeOf(cache.lookup(song("b"))), QStringLiteral("1.5"));
            QCOMPARE(outcomeOf(cache.lookup(song("d"))), QStringLiteral("1.5"));
            QVERIFY(cache.commit());
        }
        // Half a year and a month after the first count, 2 rows a step.
        const qint64 later = Day + DurationForgetAfterDays + DurationUseRefreshDays + 1;
        int steps = 0;
        DatabaseFileKey key;
        for (bool finished = false; !finished; ++steps) {
            QCOMPARE(tidyDurationRows(m_database, later, 2, finished, key), DatabaseOutcome::Done);
            QVERIFY(steps < 10);
        }
        QVERIFY(steps > 1);
        DurationCache after = DurationCache::openFile(m_database, later);
        QStringList found;
        for (const QString& name : names)
            found << name + u'=' + outcomeOf(after.lookup(song(name)));
        QCOMPARE(found, (QStringList{"a=miss", "b=1.5", "c=miss", "d=1.5", "e=miss"}));
        QVERIFY(after.commit());

        // Done for the week: another walk the next day looks at nothing.
        QVERIFY(m_tree->file("f.mp3", "f"));
        {
            DurationCache old = DurationCache::openFile(m_database, Day);
            rememberNow(old, m_tree->path("f.mp3"), 1.0);
            QVERIFY(old.commit());
        }
        bool finished = false;
        QCOMPARE(tidyDurationRows(m_database, later + 1, 2, finished, key), DatabaseOutcome::Done);
        QVERIFY(finished);
        QCOMPARE(DurationCache::openFile(m_database, later + 1).rememberedCount(), 3);
        // A week later it walks again.
        do
            QCOMPARE(tidyDurationRows(m_database, later + DurationTidyEveryDays, 2, finished, key),
                     DatabaseOutcome::Done);
        while (!finished);
        QCOMPARE(DurationCache::openFile(m_database, later).rememberedCount(), 2);
    }

    // The tidying runs from the event loop after a commit, and never while a count holds the
    // cache open.
    void tidyingWaitsForTheCount() {
        QVERIFY(m_tree->file("old.mp3", "o"));
        QVERIFY(m_tree->file("new.mp3", "n"));
        const qint64 today = durationDayToday();
        {
            DurationCache old = DurationCache::openFile(m_database, today - 400);
            rememberNow(old, m_tree->path("old.mp3"), 1.0);
            QVERIFY(old.commit());
        }
        std::optional<DurationCache> counting = DurationCache::openFile(m_database, today);
        {
            DurationCache other = DurationCache::openFile(m_database, today);
            rememberNow(other, m_tree->path("new.mp3"), 2.0);
            QVERIFY(other.commit());
        }
        QTest::qWait(300);
        QCOMPARE(counting->rememberedCount(), 2);
        counting.reset();
        QTRY_COMPARE_WITH_TIMEOUT(DurationCache::openFile(m_database).rememberedCount(), 1, 10000);
    }

    // A step asked to stop before it commits leaves the database as it was, and says Busy.
    void interruptedStepChangesNothing() {
        const TidyingPause byHandOnly;
        QVERIFY(m_tree->file("old.mp3", "o"));
        constexpr qint64 Day = 20000;
        {
            DurationCache old = DurationCache::openFile(m_database, Day);
            rememberNow(old, m_tree->path("old.mp3"), 1.0);
            QVERIFY(old.commit());
        }
        const qint64 later = Day + DurationForgetAfterDays + DurationUseRefreshDays + 1;
        TidyingInterruption interruption;
        interruption.request();
        bool finished = true;
        DatabaseFileKey key;
        QCOMPARE(tidyDurationRows(m_database, later, 100, finished, key, &interruption),
                 DatabaseOutcome::Busy);
        QVERIFY(!finished);
        QCOMPARE(contentsOf(m_database).paths, QStringList{m_tree->path("old.mp3")});
        interruption.clear();
        QCOMPARE(tidyDurationRows(m_database, later, 100, finished, key, &interruption),
                 DatabaseOutcome::Done);
        QVERIFY(finished);
        QCOMPARE(contentsOf(m_database).paths, QStringList());
    }

    // The walk runs on a thread of its own. A count opening the cache stops it where it is until
    // the count is over; closing the program stops it within its patience. Either way the
    // database is whole, a count finds every row in use, the rows gone are the first expired
    // ones in path order, and the walk later goes on to remove exactly the rest.
    void tidyingGivesWayToCountsAndToClosing() {
        constexpr qint64 Day = 20000;
        const qint64 later = Day + DurationForgetAfterDays + DurationUseRefreshDays + 1;
        QStringList expired;
        const QStringList kept{m_tree->path("kept 1.mp3"), m_tree->path("kept 2.mp3")};
        for (const QString& song : kept)
            QVERIFY(m_tree->file(QFileInfo(song).fileName(), song.toUtf8()));
        {
            const TidyingPause notYet;
            DurationCache old = DurationCache::openFile(m_database, Day);
            FileIdentity elsewhere;
            for (int i = 0; i < 20000; ++i) {
                expired << QStringLiteral("/elsewhere/%1.mp3").arg(i, 5, 10, QChar(u'0'));
                elsewhere.inode = static_cast<quint64>(i) + 1;
                old.remember(expired.constLast(), elsewhere, 1.0, false);
            }
            QVERIFY(old.commit());
            DurationCache recent = DurationCache::openFile(m_database, later);
            for (const QString& song : kept)
                rememberNow(recent, song, 2.5);
            QVERIFY(recent.commit()); // the walk is due once the pauses are over
        }
        // The rows left are those in use and a tail of the expired ones, cut short half-way.
        const auto checkWhole = [&](const DatabaseContents& contents) {
            QCOMPARE(contents.integrity, QStringLiteral("ok"));
            const qsizetype tail = contents.paths.size() - kept.size();
            QVERIFY2(tail > 0 && tail < expired.size(), qPrintable(QString::number(tail)));
            QStringList expected = expired.mid(expired.size() - tail) + kept;
            std::sort(expected.begin(), expected.end());
            QCOMPARE(contents.paths, expected);
        };
        const auto lookUpKept = [&] {
            DurationCache count = DurationCache::openFile(m_database, later);
            QStringList found;
            for (const DurationCache::Lookup& lookup : count.lookUp(kept))
                found << outcomeOf(lookup);
            QCOMPARE(found, (QStringList{"2.5", "2.5"}));
            QVERIFY(count.commit());
        };
        const auto rowCount = [&] { return contentsOf(m_database).paths.size(); };

        QTRY_VERIFY_WITH_TIMEOUT(rowCount() < expired.size() + kept.size(), 20000);
        { // a count: the step under way stops, the walk waits
            DurationCache count = DurationCache::openFile(m_database, later);
            QTest::qWait(500);
            const DatabaseContents during = contentsOf(m_database);
            checkWhole(during);
            if (QTest::currentTestFailed())
                return;
            QTest::qWait(700);
            QCOMPARE(contentsOf(m_database).paths, during.paths);
            QStringList found;
            for (const DurationCache::Lookup& lookup : count.lookUp(kept))
                found << outcomeOf(lookup);
            QCOMPARE(found, (QStringList{"2.5", "2.5"}));
        }
        // It goes on, and closing stops it.
        const qsizetype before = rowCount();
        QTRY_VERIFY_WITH_TIMEOUT(rowCount() < before, 20000);
        QVERIFY(stopDurationCacheTidying());
        const DatabaseContents closed = contentsOf(m_database);
        checkWhole(closed);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(300);
        QCOMPARE(contentsOf(m_database).paths, closed.paths);

        // The next count reads it, and its commit resumes the walk, which ends with the rows in
        // use alone.
        lookUpKept();
        QTRY_COMPARE_WITH_TIMEOUT(contentsOf(m_database).paths, kept, 60000);
        lookUpKept();
        QCOMPARE(contentsOf(m_database).integrity, QStringLiteral("ok"));
        // Each step wrote its pages back: the log never grew with the walk (a hundred steps of
        // some fifty pages each).
        QVERIFY(QFileInfo(m_database + QStringLiteral("-wal")).size() < 1024 * 1024);
    }

    void cleanup() {
        m_tree.reset();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path()));
    }

private:
    // A folder the user is refused is no obstacle to root: such cases run again as nobody.
    void runAsNobody(const QString& testFunction) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("running as root without setpriv: no way to be refused a folder");
        QProcess child;
        child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",
                              QCoreApplication::applicationFilePath(), testFunction});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray report = child.readAllStandardOutput() + child.readAllStandardError();
        if (report.startsWith("setpriv:"))
            QSKIP("the test program is out of an unprivileged user's reach");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 report.constData());
        QVERIFY2(report.contains("PASS   : DurationCacheTest::unusableCacheFolderDisablesTheCache"),
                 report.constData());
    }

    QTemporaryDir m_cacheHome;
    std::optional<TempTree> m_tree;
    QString m_database;
};

QTEST_GUILESS_MAIN(DurationCacheTest)
#include "test_duration_cache.moc"
