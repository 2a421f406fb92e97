// Times the duration cache for generated songs (small files: only their identity matters):
// open and the lookup of every song (in batches of 64, as a count looks them up), with nothing
// changed and with 1 % of the songs changed, and the commit of every song's row into an empty cache
// and of the 1 %. Reports the size of the cache file.
//
//   bench_duration_cache [songs...]        (default 5000 50000)
//
// Each figure is the best of three rounds; the rounds of the different measurements alternate.
#include "counting/cache/DurationCache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace sundrask;

namespace {
void fail(const char* what) {
    std::fprintf(stderr, "bench_duration_cache: %s\n", what);
    std::exit(1);
}

// Songs in folders of twelve, with paths of a length found in real collections.
QStringList makeSongs(const QString& root, int count) {
    QStringList songs;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/Artist %1/Album of the year %2")
                                          .arg(i / 120, 4, 10, QChar(u'0'))
                                          .arg(i / 12, 5, 10, QChar(u'0'));
        if (i % 12 == 0 && !QDir().mkpath(folder))
            fail("could not make a folder");
        const QString song =
            folder + QStringLiteral("/%1 - A song with a title of usual length.mp3").arg(i % 12);
        QFile file(song);
        if (!file.open(QIODevice::WriteOnly) || file.write("ID3 and some audio") != 18)
            fail("could not write a song");
        songs << song;
    }
    return songs;
}

double figureOf(int i) {
    return 60.0 + i * 0.001 + 1.0 / 3.0;
}

double milliseconds(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e6;
}

qint64 sizeOnDisk(const QString& database) {
    qint64 size = 0;
    for (const char* suffix : {"", "-wal", "-shm"})
        size += QFileInfo(database + QLatin1String(suffix)).size();
    return size;
}

// Every song looked up as a count does: a batch at a time.
QList<DurationCache::Lookup> lookUpAll(DurationCache& cache, const QStringList& songs) {
    QList<DurationCache::Lookup> found;
    for (qsizetype first = 0; first < songs.size(); first += 64)
        found += cache.lookUp(songs.mid(first, 64));
    return found;
}

void measure(int count) {
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    QElapsedTimer clock;
    clock.start();
    const QStringList songs = makeSongs(folder.filePath(QStringLiteral("music")), count);
    std::printf("%d songs made in %.0f ms\n", count, milliseconds(clock));
    const QString database = folder.filePath(QStringLiteral("durations.sqlite"));

    double firstCommit = 1e12, open = 1e12, lookups = 1e12, changedLookups = 1e12,
           changedCommit = 1e12;
    qint64 fileSize = 0;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(database);
        // The first count: nothing remembered, every song measured and remembered.
        {
            DurationCache cache = DurationCache::openFile(database);
            if (!cache.isEnabled())
                fail("the cache could not be opened");
            const QList<DurationCache::Lookup> found = lookUpAll(cache, songs);
            for (int i = 0; i < count; ++i) {
                const DurationCache::Lookup& lookup = found[i];
                if (!lookup.identity || lookup.remembered)
                    fail("a first lookup found something");
                cache.remember(songs[i], *lookup.identity, figureOf(i), i % 100 == 0);
            }
            clock.restart();
            if (!cache.commit())
                fail("the first commit failed");
            firstCommit = std::min(firstCommit, milliseconds(clock));
        }
        fileSize = sizeOnDisk(database);

        // The next count, nothing changed: open, then every lookup a hit, summed in order.
        {
            clock.restart();
            DurationCache cache = DurationCache::openFile(database);
            open = std::min(open, milliseconds(clock));
            clock.restart();
            double total = 0, expected = 0;
            const QList<DurationCache::Lookup> found = lookUpAll(cache, songs);
            for (int i = 0; i < count; ++i) {
                const DurationCache::Lookup& lookup = found[i];
                if (!lookup.remembered)
                    fail("an unchanged song was not found");
                total += lookup.remembered->seconds;
                expected += figureOf(i);
            }
            lookups = std::min(lookups, milliseconds(clock));
            if (total != expected)
                fail("the remembered total differs");
        }

        // 1 % of the songs changed since: they miss and are remembered again.
        for (int i = 0; i < count; i += 100) {
            QFile file(songs[i]);
            if (!file.open(QIODevice::Append) || file.write("x") != 1)
                fail("could not change a song");
        }
        {
            clock.restart();
            DurationCache cache = DurationCache::openFile(database);
            int misses = 0;
            const QList<DurationCache::Lookup> found = lookUpAll(cache, songs);
            for (int i = 0; i < count; ++i) {
                const DurationCache::Lookup& lookup = found[i];
                if (!lookup.remembered) {
                    ++misses;
                    cache.remember(songs[i], *lookup.identity, figureOf(i), false);
                }
            }
            changedLookups = std::min(changedLookups, milliseconds(clock));
            if (misses != (count + 99) / 100)
                fail("the changed songs were not exactly the misses");
            clock.restart();
            if (!cache.commit())
                fail("the commit of the changed songs failed");
            changedCommit = std::min(changedCommit, milliseconds(clock));
        }
    }
    std::printf("  commit of %d new rows:              %8.1f ms\n", count, firstCommit);
    std::printf("  open:                                %8.1f ms\n", open);
    std::printf("  lookup of %d unchanged songs:       %8.1f ms  (open + lookups %.1f ms)\n", count,
                lookups, open + lookups);
    std::printf("  open + lookups, 1 %% changed:          %8.1f ms\n", changedLookups);
    std::printf("  commit of the 1 %% changed:            %8.1f ms\n", changedCommit);
    std::printf("  cache file: %.2f MB (%.0f bytes a song)\n", fileSize / 1e6,
                double(fileSize) / count);
}
} // namespace

int main(int argc, char** argv) {
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << std::atoi(argv[i]);
    if (counts.isEmpty())
        counts = {5000, 50000};
    for (int count : counts)
        measure(count);
    return 0;
}
