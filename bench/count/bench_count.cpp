// Times "Start Counting" on many generated MP3 files against running the same batch directly
// with /bin/sh, alternating the two, and prints the ratio.
//
//   bench_count [songs=2000] [rounds=2]
#include "base/MainWindowState.h"
#include "counting/BatchLine.h"
#include "counting/CountCommand.h"
#include "counting/SongResults.h"
#include "counting/TextFiles.h"
#include "counting/ToolStaging.h"
#include "support/BenchPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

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

// The batch the count would write, run by /bin/sh with nothing of the program around it.
Timed runBatchDirectly(const QStringList& songs, const QString& folder) {
    const QString tool = folder + QStringLiteral("/sox");
    const QString durations = folder + QStringLiteral("/rate.txt");
    const QString batch = folder + QStringLiteral("/soxbat.sh");
    StageTool(TakeInstalledTool().bytes, tool);
    RemoveFile(durations);
    QString lines;
    for (qsizetype i = 0; i < songs.size(); ++i)
        lines += BatchLine(i + 1, tool, songs.at(i), durations);
    WriteTextFile(lines, batch, 1);

    QElapsedTimer clock;
    clock.start();
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {batch});
    sh.waitForFinished(-1);
    Timed timed{clock.nsecsElapsed() / 1e9, {}};
    SongResults results(songs.size());
    ReadResultLines(ReadTextLines(durations), results);
    timed.result = QString::number(results.total(), 'f', 3);
    return timed;
}

Timed runCount(const QStringList& songs) {
    BenchPlatform platform;
    MainWindowState state;
    state.resolved.append(songs);
    CountCommand command(state, platform);
    QElapsedTimer clock;
    clock.start();
    command.PushButton1_Click();
    Timed timed{clock.nsecsElapsed() / 1e9, state.totalText().section(u'\n', 1, 1)};
    if (platform.texts != QStringList{QStringLiteral("Done.")})
        fail(qPrintable(QStringLiteral("the count reported: ") + platform.texts.join(u'|')));
    return timed;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int songCount = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;

    QTemporaryDir songsFolder;
    QTemporaryDir temp;
    QTemporaryDir direct;
    if (!songsFolder.isValid() || !temp.isValid() || !direct.isValid())
        fail("no temporary folder");
    qputenv("TEMP", QFile::encodeName(temp.path()));
    const QStringList songs = makeSongs(songsFolder.path(), songCount);
    std::printf("%d songs of 3 s, %d rounds\n", songCount, rounds);

    runBatchDirectly(songs, direct.path()); // warms the page cache and the linker's
    double directTotal = 0;
    double countTotal = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Timed bare = runBatchDirectly(songs, direct.path());
        const Timed counted = runCount(songs);
        std::printf("round %d: /bin/sh batch %.2f s (sum %s), count %.2f s (%s)\n", round,
                    bare.seconds, qPrintable(bare.result), counted.seconds,
                    qPrintable(counted.result));
        directTotal += bare.seconds;
        countTotal += counted.seconds;
    }
    std::printf("count / direct = %.3f (target <= 1.10)\n", countTotal / directTotal);
    return 0;
}
