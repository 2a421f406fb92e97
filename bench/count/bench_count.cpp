// Times "Start Counting", which shares the batch among one interpreter per usable core, on many
// generated MP3 files against running the same batch serially with one /bin/sh, alternating the
// two (and which goes first), and prints the ratio, the ideal (the serial time divided by the
// cores) and how close the count comes to it, with the load average before and after: the
// machine may be shared, and other work on it slows the shared run most.
//
//   bench_count [songs=2000] [rounds=3]
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/batch/BatchInterpreters.h"
#include "counting/batch/BatchLine.h"
#include "counting/batch/TextFiles.h"
#include "counting/batch/ToolStaging.h"
#include "counting/results/CountTime.h"
#include "counting/results/SongResults.h"
#include "support/BenchPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace sundrask;

namespace {
void fail(const char* what) {
    std::fprintf(stderr, "bench_count: %s\n", what);
    std::exit(1);
}

QStringList makeSongs(const QString& folder, int count) {
    const QString first = folder + QStringLiteral("/song-0000.mp3");
    if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", first, "synth",
                                                  "3", "sine", "440"}) != 0)
        fail("sox could not make the sample song");
    QStringList songs{first};
    for (int i = 1; i < count; ++i) {
        const QString song = folder + QStringLiteral("/song-%1.mp3").arg(i, 4, 10, QChar(u'0'));
        if (!QFile::copy(first, song))
            fail("could not copy the sample song");
        songs << song;
    }
    return songs;
}

struct Timed {
    double seconds = 0;
    QString result;
};

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// The batch the count would write, run with nothing of the program around it: serially by one
// /bin/sh (run without arguments, it runs every line), or shared as the count shares it.
Timed runBatchDirectly(const QStringList& songs, const QString& folder, int interpreters = 1) {
    const QString tool = folder + QStringLiteral("/sox");
    const QString durations = folder + QStringLiteral("/rate.txt");
    const QString batch = folder + QStringLiteral("/soxbat.sh");
    stageTool(takeInstalledTool().bytes, tool);
    removeFile(durations);
    QString lines;
    for (qsizetype i = 0; i < songs.size(); ++i)
        lines += batchLine(i + 1, tool, songs.at(i), durations);
    writeTextFile(lines, batch, 1);

    QElapsedTimer clock;
    clock.start();
    const BatchCommand command = batchRunCommand(batch, interpreters);
    QProcess sh;
    sh.start(command.program, command.arguments);
    sh.waitForFinished(-1);
    Timed timed{clock.nsecsElapsed() / 1e9, {}};
    SongResults results(songs.size());
    readResultLines(readTextLines(durations), results);
    BenchPlatform platform;
    timed.result = countTimeText(results.total(), platform).clock;
    return timed;
}

Timed runCount(const QStringList& songs) {
    // An empty cache, so that every song is measured, as the direct run measures it.
    QTemporaryDir cacheHome;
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
    Timed timed{clock.nsecsElapsed() / 1e9, state.totalText().section(u'\n', 1, 1)};
    if (platform.texts != QStringList{QStringLiteral("Done.")})
        fail(qPrintable(QStringLiteral("the count reported: ") + platform.texts.join(u'|')));
    return timed;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int songCount = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    QTemporaryDir songsFolder;
    QTemporaryDir temp;
    QTemporaryDir direct;
    if (!songsFolder.isValid() || !temp.isValid() || !direct.isValid())
        fail("no temporary folder");
    qputenv("TEMP", QFile::encodeName(temp.path()));
    const QStringList songs = makeSongs(songsFolder.path(), songCount);
    const int interpreters = batchInterpreterCount(0, songCount);
    std::printf("%d songs of 3 s, %d rounds, %d usable cores, %d interpreters, load %s\n",
                songCount, rounds, usableCores(), interpreters, qPrintable(loadAverage()));

    runBatchDirectly(songs, direct.path()); // warms the page cache and the linker's
    double serialTotal = 0;
    double sharedTotal = 0;
    double countTotal = 0;
    for (int round = 1; round <= rounds; ++round) {
        Timed serial;
        Timed shared;
        Timed counted;
        if (round % 2) {
            serial = runBatchDirectly(songs, direct.path());
            counted = runCount(songs);
            shared = runBatchDirectly(songs, direct.path(), interpreters);
        } else {
            shared = runBatchDirectly(songs, direct.path(), interpreters);
            counted = runCount(songs);
            serial = runBatchDirectly(songs, direct.path());
        }
        std::printf("round %d: serial /bin/sh batch %.2f s (%s), bare shared batch %.2f s, "
                    "count %.2f s (%s), count / serial %.3f, load %s\n",
                    round, serial.seconds, qPrintable(serial.result), shared.seconds,
                    counted.seconds, qPrintable(counted.result), counted.seconds / serial.seconds,
                    qPrintable(loadAverage()));
        if (serial.result != counted.result || shared.result != counted.result)
            fail("the totals differ");
        serialTotal += serial.seconds;
        sharedTotal += shared.seconds;
        countTotal += counted.seconds;
    }
    const double ideal = serialTotal / usableCores();
    std::printf("count / serial = %.3f (target <= 0.60)\n", countTotal / serialTotal);
    std::printf("ideal = serial / %d cores = %.2f s a round; count = %.2f s a round, %.2f times "
                "the ideal\n",
                usableCores(), ideal / rounds, countTotal / rounds, countTotal / ideal);
    std::printf("bare shared batch / serial = %.3f (what the count adds: %.2f s a round)\n",
                sharedTotal / serialTotal, (countTotal - sharedTotal) / rounds);
    std::printf("load after: %s\n", qPrintable(loadAverage()));
    return 0;
}
