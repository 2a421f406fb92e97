// Times "Start Counting" with a duration cache that holds a million rows: a count of one new
// song with an empty cache and with the large one, and a count of 50,000 unchanged songs whose
// rows are among the million (nothing goes to SoX). Each count runs in a process of its own,
// which reports its time from the click to the "Done." box and its peak memory. Then times the
// tidying's walk over the whole table, every row expired: step by step on one thread (its longest
// step is what a step costs its thread), and on the tidying's own thread as the program runs it,
// while this thread turns an event loop as the window's would: the longest pause between two
// turns of that loop, and the longest wait for stopping the walk as closing the program does.
//
//   bench_large_cache [rounds=3] [rows=1000000] [songs=50000]
//
// Each figure is the best of the rounds (with that round's CPU time of the whole process, which
// a loaded machine does not inflate); the rounds of the different counts alternate.
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/cache/DurationCache.h"
#include "counting/cache/DurationCacheTidying.h"
#include "counting/cache/DurationDatabase.h"
#include "support/SongCopies.h"
#include "support/TimedPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace sundrask;

namespace {
void fail(const QString& what) {
    std::fprintf(stderr, "bench_large_cache: %s\n", qPrintable(what));
    std::exit(1);
}

// The child: counts the songs listed in a file, one a line, and prints its time and peak memory.
int countInThisProcess(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QFile list(QString::fromLocal8Bit(argv[2]));
    if (!list.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no list of songs"));
    const QStringList songs = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    TimedPlatform platform;
    MainWindowState state;
    state.resolved.append(songs);
    CountCommand command(state, platform);
    platform.clock.start();
    command.start();
    if (platform.texts != QStringList{QStringLiteral("Done.")})
        fail(QStringLiteral("the count reported: ") + platform.texts.join(u'|').left(300));
    // The process's own peak: ru_maxrss would keep the parent's from before the exec.
    long peakKilobytes = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKilobytes = line.mid(6).trimmed().split(' ').constFirst().toLong();
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const double cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.6f %.6f %ld %s\n", platform.doneSeconds, cpuSeconds, peakKilobytes,
                qPrintable(state.totalText().section(u'\n', 1, 1)));
    return 0;
}

struct Count {
    double seconds = 0;
    double cpuSeconds = 0; // of the whole process, start-up included
    long peakKilobytes = 0;
    QString clock;
};

Count countInAChild(const QString& cacheHome, const QString& listFile) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--count"), listFile});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        fail(QStringLiteral("the count failed: ") + child.readAllStandardError());
    const QStringList parts =
        QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u' ');
    if (parts.size() != 4)
        fail(QStringLiteral("the count said nothing"));
    return {parts[0].toDouble(), parts[1].toDouble(), parts[2].toLong(), parts[3]};
}

void writeList(const QString& path, const QStringList& songs) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(songs.join(u'\n').toUtf8()) < 0)
        fail(QStringLiteral("could not write a list"));
}

void makeSong(const QString& path) {
    if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", path, "synth",
                                                  "0.25", "sine", "440"}) != 0)
        fail(QStringLiteral("sox could not make a song"));
}

// Copies of one song in folders of a hundred.
QStringList makeSongs(const QString& root, const QString& first, int count) {
    const QStringList songs = songCopiesInAlbums(root, first, count);
    if (songs.size() != count)
        fail(QStringLiteral("could not copy a song"));
    return songs;
}

// A cache of `rows` rows: the songs' own, as a count measuring them would leave them, and
// rows of songs elsewhere with paths of a usual length.
void fillCache(const QString& database, const QStringList& songs, int rows) {
    DurationCache cache = DurationCache::openFile(database);
    if (!cache.isEnabled())
        fail(QStringLiteral("the cache could not be made"));
    const QList<DurationCache::Lookup> found = cache.lookUp(songs);
    for (qsizetype i = 0; i < songs.size(); ++i) {
        if (!found.at(i).identity)
            fail(QStringLiteral("a song has no identity"));
        cache.remember(songs.at(i), *found.at(i).identity, 0.25, false);
    }
    FileIdentity elsewhere;
    for (int i = 0; i < rows - songs.size(); ++i) {
        elsewhere.inode = static_cast<quint64>(i) + 1;
        cache.remember(QStringLiteral("/home/someone/Music/Artist %1/Album of the year %2/"
                                      "%3 - A song with a title of usual length.mp3")
                           .arg(i / 120, 5, 10, QChar(u'0'))
                           .arg(i / 12, 6, 10, QChar(u'0'))
                           .arg(i % 12),
                       elsewhere, 180.0 + i % 97, false);
    }
    if (!cache.commit())
        fail(QStringLiteral("the cache could not be written"));
}

qint64 sizeOnDisk(const QString& database) {
    qint64 size = 0;
    for (const char* suffix : {"", "-wal", "-shm"})
        size += QFileInfo(database + QLatin1String(suffix)).size();
    return size;
}

void report(const char* what, const QList<Count>& counts) {
    const Count best =
        *std::min_element(counts.cbegin(), counts.cend(),
                          [](const Count& a, const Count& b) { return a.seconds < b.seconds; });
    long peak = 0;
    for (const Count& count : counts)
        peak = std::max(peak, count.peakKilobytes);
    std::printf("  %-36s %8.1f ms  (process CPU %6.1f ms)  peak %6.1f MB  (%s)\n", what,
                best.seconds * 1000, best.cpuSeconds * 1000, peak / 1024.0, qPrintable(best.clock));
}

// Walks the whole table as the tidying does, a day when every row is too old: the longest step.
void timeTidyingSteps(const QString& database, qint64 farFuture) {
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    double longest = 0;
    int steps = 0;
    bool finished = false;
    DatabaseFileKey key;
    while (!finished) {
        step.start();
        if (tidyDurationRows(database, farFuture, 2000, finished, key) != DatabaseOutcome::Done)
            fail(QStringLiteral("a tidying step failed"));
        longest = std::max(longest, step.nsecsElapsed() / 1e6);
        ++steps;
    }
    std::printf("  tidying step by step, every row too old: %d steps, longest %.1f ms, %.1f s "
                "in all, %.0f rows left\n",
                steps, longest, total.nsecsElapsed() / 1e9,
                double(DurationCache::openFile(database).rememberedCount()));
}

// Whether the tidying's walk for `day` has reached the end; read straight from the file, as
// opening a cache would pause the walk.
bool walkEnded(const QString& database, qint64 day) {
    sqlite3* db = nullptr;
    qint64 swept = 0;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT swept_day FROM tidying WHERE resume_after IS NULL", -1,
                           &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            swept = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return swept == day;
}

// The longest pause between two turns of an event loop, and how many pauses were longer than
// a frame (16 ms).
struct Pauses {
    double longestMs = 0;
    int overAFrame = 0;
};

// Turns an event loop every millisecond, as the window's would, until `done` says so; it is
// asked every few seconds, between two turns, so its own time is not counted as a pause.
Pauses turnEventLoop(const std::function<bool()>& done) {
    Pauses pauses;
    QElapsedTimer sinceTurn;
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    QEventLoop loop;
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const double pauseMs = sinceTurn.nsecsElapsed() / 1e6;
        pauses.longestMs = std::max(pauses.longestMs, pauseMs);
        pauses.overAFrame += pauseMs > 16 ? 1 : 0;
        if (sinceAsked.elapsed() > 3000) {
            if (done())
                loop.quit();
            sinceAsked.restart();
        }
        sinceTurn.restart();
    });
    sinceTurn.start();
    turn.start(1);
    loop.exec();
    return pauses;
}

// The same walk on the tidying's thread, as the program runs it, while this thread turns an
// event loop; every few seconds the walk is stopped as closing does, and started again. First
// the event loop alone, for a measure of what the machine's load makes of it.
void timeTidyingThread(const QString& database, qint64 farFuture) {
    QElapsedTimer clock;
    clock.start();
    const Pauses alone = turnEventLoop([&] { return clock.elapsed() > 10000; });
    std::printf("  event loop alone, %.0f s: longest pause %.1f ms, %d over 16 ms\n",
                clock.nsecsElapsed() / 1e9, alone.longestMs, alone.overAFrame);
    clock.restart();
    double longestStop = 0;
    int stops = 0;
    tidyDurationCacheWhenIdle(database, farFuture);
    const Pauses walking = turnEventLoop([&] {
        QElapsedTimer stopping;
        stopping.start();
        if (!stopDurationCacheTidying(std::chrono::seconds(30)))
            fail(QStringLiteral("the tidying did not stop"));
        longestStop = std::max(longestStop, stopping.nsecsElapsed() / 1e6);
        ++stops;
        if (walkEnded(database, farFuture))
            return true;
        tidyDurationCacheWhenIdle(database, farFuture);
        return false;
    });
    std::printf("  tidying on its thread: %.1f s in all; event loop's longest pause %.1f ms, %d "
                "over 16 ms; longest stop %.1f ms (%d stops); %.0f rows left\n",
                clock.nsecsElapsed() / 1e9, walking.longestMs, walking.overAFrame, longestStop,
                stops, double(DurationCache::openFile(database).rememberedCount()));
}

void copyDatabase(const QString& from, const QString& to) {
    for (const char* suffix : {"", "-wal"})
        if (QFileInfo::exists(from + QLatin1String(suffix)) &&
            !QFile::copy(from + QLatin1String(suffix), to + QLatin1String(suffix)))
            fail(QStringLiteral("could not copy the cache"));
}
} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--count") == 0)
        return countInThisProcess(argc, argv);
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int songCount = argc > 3 ? std::atoi(argv[3]) : 50000;

    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    qputenv("TEMP", QFile::encodeName(work.path()));
    const QString first = work.filePath(QStringLiteral("first.mp3"));
    makeSong(first);
    QElapsedTimer clock;
    clock.start();
    const QStringList songs = makeSongs(work.filePath(QStringLiteral("music")), first, songCount);
    writeList(work.filePath(QStringLiteral("songs.txt")), songs);
    std::printf("%d songs made in %.1f s\n", songCount, clock.nsecsElapsed() / 1e9);

    const QString largeHome = work.filePath(QStringLiteral("large cache"));
    const QString database = largeHome + QStringLiteral("/sundrask/durations.sqlite");
    if (!QDir().mkpath(largeHome + QStringLiteral("/sundrask")))
        fail(QStringLiteral("could not make the cache folder"));
    clock.restart();
    fillCache(database, songs, rows);
    std::printf("cache of %d rows made in %.1f s: %.1f MB\n", rows, clock.nsecsElapsed() / 1e9,
                sizeOnDisk(database) / 1e6);

    QList<Count> emptyOne, largeOne, largeAll;
    for (int round = 0; round < rounds; ++round) {
        // A new song each time, so the large cache does not remember it from the round before.
        const QString one = work.filePath(QStringLiteral("one-%1.mp3").arg(round));
        makeSong(one);
        const QString oneList = work.filePath(QStringLiteral("one-%1.txt").arg(round));
        writeList(oneList, {one});
        QTemporaryDir emptyHome;
        emptyOne << countInAChild(emptyHome.path(), oneList);
        const QString again = work.filePath(QStringLiteral("again-%1.mp3").arg(round));
        if (!QFile::copy(one, again))
            fail(QStringLiteral("could not copy a song"));
        const QString againList = work.filePath(QStringLiteral("again-%1.txt").arg(round));
        writeList(againList, {again});
        largeOne << countInAChild(largeHome, againList);
        largeAll << countInAChild(largeHome, work.filePath(QStringLiteral("songs.txt")));
    }
    std::printf("best of %d:\n", rounds);
    report("one new song, empty cache", emptyOne);
    report(qPrintable(QStringLiteral("one new song, %1 rows").arg(rows)), largeOne);
    report(qPrintable(QStringLiteral("%1 unchanged songs, %2 rows").arg(songCount).arg(rows)),
           largeAll);
    const qint64 farFuture = durationDayToday() + 10 * DurationForgetAfterDays;
    const QString copy = work.filePath(QStringLiteral("copy.sqlite"));
    copyDatabase(database, copy);
    timeTidyingSteps(database, farFuture);
    timeTidyingThread(copy, farFuture);
    return 0;
}
