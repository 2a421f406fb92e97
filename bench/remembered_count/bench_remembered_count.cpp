// Times "Start Counting" from the click to the "Done." box with the duration cache: the first
// count of generated songs (every song measured and remembered), a second count with nothing
// changed, and a count after 1 % of the songs changed. The rounds of the sizes alternate. Each
// line shows the load average before and after, as the machine may be shared; the cache's size
// on disk is shown after the first count.
//
//   bench_remembered_count [rounds=2] [songs...]        (default 5000 50000)
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "support/SongCopies.h"
#include "support/TimedPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace sundrask;

namespace {
void fail(const QString& what) {
    std::fprintf(stderr, "bench_remembered_count: %s\n", qPrintable(what));
    std::exit(1);
}

// One tiny song made by SoX, copied under new names into folders of a hundred.
QStringList makeSongs(const QString& root, int count) {
    const QString first = root + QStringLiteral("/first.mp3");
    if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", first, "synth",
                                                  "0.25", "sine", "440"}) != 0)
        fail(QStringLiteral("sox could not make the sample song"));
    const QStringList songs = songCopiesInAlbums(root, first, count);
    if (songs.size() != count)
        fail(QStringLiteral("could not copy the sample song"));
    return songs;
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 2);
}

struct Count {
    double seconds = 0;
    QString clock;
};

Count runCount(const QStringList& songs) {
    TimedPlatform platform;
    MainWindowState state;
    state.resolved.append(songs);
    CountCommand command(state, platform);
    platform.clock.start();
    command.start();
    if (platform.texts.size() != 1 || !platform.texts.first().startsWith(QStringLiteral("Done.")))
        fail(QStringLiteral("the count reported: ") + platform.texts.join(u'|'));
    if (platform.texts.first() != QStringLiteral("Done."))
        fail(QStringLiteral("songs were not measured: ") + platform.texts.first().left(200));
    return {platform.doneSeconds, state.totalText().section(u'\n', 1, 1)};
}

qint64 cacheSize(const QString& cacheHome) {
    qint64 size = 0;
    const QString database = cacheHome + QStringLiteral("/sundrask/durations.sqlite");
    for (const char* suffix : {"", "-wal", "-shm"})
        size += QFileInfo(database + QLatin1String(suffix)).size();
    return size;
}

void report(int songCount, const char* what, const Count& count, const QString& loadBefore) {
    std::printf("  %6d songs, %-22s %9.3f s  (%s)  load %s -> %s\n", songCount, what, count.seconds,
                qPrintable(count.clock), qPrintable(loadBefore), qPrintable(loadAverage()));
    std::fflush(stdout);
}

void measureRound(int songCount, const QStringList& songs, int round) {
    // A cache of this round's own: the first count finds nothing remembered.
    QTemporaryDir cacheHome;
    if (!cacheHome.isValid())
        fail(QStringLiteral("no temporary folder"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));

    QString load = loadAverage();
    const Count first = runCount(songs);
    report(songCount, "first count", first, load);
    std::printf("  %6d songs, cache %.2f MB (%.0f bytes a song)\n", songCount,
                cacheSize(cacheHome.path()) / 1e6, double(cacheSize(cacheHome.path())) / songCount);

    load = loadAverage();
    const Count unchanged = runCount(songs);
    report(songCount, "nothing changed", unchanged, load);
    if (unchanged.clock != first.clock)
        fail(QStringLiteral("the unchanged count differs: ") + unchanged.clock);

    // 1 % changed: a byte more at the end of every hundredth song, a different one each round.
    for (qsizetype i = round % 100; i < songs.size(); i += 100) {
        QFile file(songs.at(i));
        if (!file.open(QIODevice::Append) || file.write("\0", 1) != 1)
            fail(QStringLiteral("could not change a song"));
    }
    load = loadAverage();
    const Count changed = runCount(songs);
    report(songCount, "1 % changed", changed, load);
    std::printf("  %6d songs, 1 %% count / (1 %% of the first count + the unchanged count) = "
                "%.2f\n",
                songCount, changed.seconds / (first.seconds / 100 + unchanged.seconds));
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2;
    QList<int> counts;
    for (int i = 2; i < argc; ++i)
        counts << std::atoi(argv[i]);
    if (counts.isEmpty())
        counts = {5000, 50000};

    QTemporaryDir temp;
    if (!temp.isValid())
        fail(QStringLiteral("no temporary folder"));
    qputenv("TEMP", QFile::encodeName(temp.path()));
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    QList<QStringList> lists;
    for (int count : counts) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        QElapsedTimer clock;
        clock.start();
        lists << makeSongs(folders.back()->path(), count);
        std::printf("%d songs made in %.1f s\n", count, clock.nsecsElapsed() / 1e9);
    }
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        for (qsizetype i = 0; i < counts.size(); ++i)
            measureRound(counts.at(i), lists.at(i), round);
    }
    return 0;
}
