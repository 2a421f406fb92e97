// Times the whole count, "Start Counting" to "Done.", of new songs (an empty duration cache)
// against SoX measuring the same songs in one process ("sox --i -D" given every song), rounds
// alternated and which goes first swapped, and says where the rest of the count's time goes:
// the cache's look-up and remembering, reading the length claims, and SoX's measuring through
// the batch (writing it, running it on every core, reading the results). Prints the peak memory
// of the process at the end. Songs of 2 s; in "damaged" every hundredth song is random bytes,
// in "liars" every hundredth song's length tag claims an hour.
//
//   bench_count [songs=1000] [rounds=3] [plain|damaged|liars]
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SilentPlatform.h"
#include "counting/CountCommand.h"
#include "counting/batch/SoxMeasurement.h"
#include "counting/batch/SoxTrial.h"
#include "counting/batch/ToolStaging.h"
#include "counting/batch/WorkingFiles.h"
#include "counting/cache/DurationCache.h"
#include "counting/cache/RememberedSongs.h"
#include "counting/results/CountTime.h"
#include "counting/results/SongResults.h"
#include "counting/tags/LengthTag.h"
#include "support/BenchPlatform.h"
#include "support/Id3v2Tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace sundrask;

namespace {
void fail(const char* what) {
    std::fprintf(stderr, "bench_count: %s\n", what);
    std::exit(1);
}

// Short names, so that one SoX can be handed 50,000 of them within the limit on arguments.
QStringList makeSongs(const QString& folder, int count, const QString& kind) {
    const QString first = folder + QStringLiteral("/model.mp3");
    if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", first, "synth",
                                                  "2", "sine", "440"}) != 0)
        fail("sox could not make the sample song");
    QFile model(first);
    if (!model.open(QIODevice::ReadOnly))
        fail("cannot read the sample song");
    const QByteArray audio = model.readAll();
    const QByteArray liarTag = id3v2Tag(3, {{"TLEN", id3v2TextBody("3600000")}});
    QStringList songs;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::number(i) + QStringLiteral(".mp3");
        QFile song(folder + u'/' + name);
        if (!song.open(QIODevice::WriteOnly))
            fail("cannot write a song");
        const bool odd = i % 100 == 50;
        if (odd && kind == QLatin1String("damaged")) {
            QByteArray noise(20000, '\0');
            QRandomGenerator generator(static_cast<quint32>(i));
            for (char& byte : noise)
                byte = static_cast<char>(generator.bounded(256));
            song.write(noise);
        } else {
            if (odd && kind == QLatin1String("liars"))
                song.write(liarTag);
            song.write(audio);
        }
        songs << name;
    }
    return songs;
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

double secondsOf(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e9;
}

// SoX alone: one process measuring every song; returns the seconds and the sum of its figures.
std::pair<double, double> runSoxAlone(const QString& folder, const QStringList& names) {
    QProcess sox;
    sox.setWorkingDirectory(folder);
    sox.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    sox.start(QStringLiteral("sox"), QStringList{"--i", "-D"} + names);
    if (!sox.waitForFinished(-1))
        fail("sox alone did not finish");
    const double seconds = secondsOf(clock);
    double total = 0;
    for (const QByteArray& line : sox.readAllStandardOutput().split('\n'))
        total += line.toDouble();
    return {seconds, total};
}

struct Counted {
    double seconds = 0;
    QString total;
};

Counted runCount(const QStringList& songs) {
    QTemporaryDir cacheHome; // empty: every song is new
    if (!cacheHome.isValid())
        fail("no temporary folder");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    BenchPlatform platform;
    MainWindowState state;
    state.resolved.append(songs);
    CountCommand command(state, platform);
    QElapsedTimer clock;
    clock.start();
    command.start();
    Counted counted{secondsOf(clock), state.totalText().section(u'\n', 1, 1)};
    if (!platform.texts.value(0).startsWith(QStringLiteral("Done.")))
        fail(qPrintable(QStringLiteral("the count reported: ") + platform.texts.join(u'|')));
    return counted;
}

// The count's stages timed one by one, outside the count.
void timeStages(const QStringList& songs) {
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    QElapsedTimer clock;
    clock.start();
    DurationCache cache = DurationCache::open();
    SongResults results(songs.size());
    RememberedSongs remembered = lookUpRememberedSongs(cache, songs, results);
    const double lookUp = secondsOf(clock);

    clock.restart();
    for (const QString& song : songs)
        readLengthTag(song);
    const double claims = secondsOf(clock);

    WorkingFiles files = WorkingFiles::open();
    const InstalledTool installed = takeInstalledTool();
    stageTool(installed.bytes, files.toolPath());
    SilentPlatform platform;
    ErrorTrap trap(platform, QStringLiteral("bench"));
    MainWindowState state;
    QList<SongToMeasure> toMeasure;
    for (qsizetype i = 0; i < songs.size(); ++i)
        toMeasure.append({i + 1, songs.at(i)});
    clock.restart();
    SoxMeasurement measurement(state.progress, files.toolPath(), files, 0);
    if (!measurement.measure(trap, toMeasure, results))
        fail("the measurement failed");
    const double measuring = secondsOf(clock);

    clock.restart();
    rememberMeasuredSongs(cache, songs, remembered, results);
    cache.commit();
    const double remembering = secondsOf(clock);
    files.remove();
    std::printf("  stages: cache look-up %.3f s, length claims %.3f s, SoX through the batch "
                "%.3f s, remembering %.3f s\n",
                lookUp, claims, measuring, remembering);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int songCount = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString kind = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("plain");

    QTemporaryDir songsFolder;
    QTemporaryDir temp;
    if (!songsFolder.isValid() || !temp.isValid())
        fail("no temporary folder");
    qputenv("TEMP", QFile::encodeName(temp.path()));
    const QStringList names = makeSongs(songsFolder.path(), songCount, kind);
    QStringList songs;
    for (const QString& name : names)
        songs << songsFolder.filePath(name);
    std::printf("%d %s songs of 2 s, %d rounds, load %s\n", songCount, qPrintable(kind), rounds,
                qPrintable(loadAverage()));

    runSoxAlone(songsFolder.path(), names); // warms the page cache and the linker's
    double soxTotal = 0;
    double countTotal = 0;
    for (int round = 1; round <= rounds; ++round) {
        std::pair<double, double> alone;
        Counted counted;
        if (round % 2) {
            alone = runSoxAlone(songsFolder.path(), names);
            counted = runCount(songs);
        } else {
            counted = runCount(songs);
            alone = runSoxAlone(songsFolder.path(), names);
        }
        std::printf("round %d: sox alone %.3f s, count %.3f s (%s), count / sox %.2f, load %s\n",
                    round, alone.first, counted.seconds, qPrintable(counted.total),
                    counted.seconds / alone.first, qPrintable(loadAverage()));
        // Where no tag lies, the count's total is SoX's own.
        SilentPlatform platform;
        if (kind != QLatin1String("liars") &&
            countTimeText(alone.second, platform).clock != counted.total)
            fail("the totals differ");
        soxTotal += alone.first;
        countTotal += counted.seconds;
    }
    std::printf("count / sox alone = %.2f over %d rounds\n", countTotal / soxTotal, rounds);
    timeStages(songs);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
