// Times "Start Counting" on generated songs that all carry a right length frame against the
// same songs without the frame, against the same with one frame in a hundred lying, with no
// claim at all (no frame, no header) and with one song in a hundred cut in half, the sets
// counted in turn, round after round. Prints each round, the best of each set, the
// cost of the frames over the songs without, and the load average, as the machine may be
// shared.
//
//   bench_count_length_tags [songs=2000] [rounds=3]
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "length_tag/LengthTagSongs.h"
#include "support/BenchPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace sundrask;

namespace {
struct Set {
    const char* name = "";
    LengthFrames frames = LengthFrames::None;
    QStringList songs;
    double best = 1e12;
    QString total;
    QString report;
};

QByteArray loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

// Counts the set once, with an empty duration cache, and returns the seconds it took.
double count(Set& set) {
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    BenchPlatform platform;
    MainWindowState state;
    state.resolved.append(set.songs);
    CountCommand command(state, platform);
    QElapsedTimer clock;
    clock.start();
    command.start();
    const double seconds = clock.nsecsElapsed() / 1e9;
    set.total = state.totalText().section(u'\n', 1, 1);
    set.report = platform.texts.join(u'|').section(u'\n', 0, 2).replace(u'\n', u' ');
    return seconds;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int songCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir root;
    QTemporaryDir temp;
    if (!root.isValid() || !temp.isValid()) {
        std::fprintf(stderr, "bench_count_length_tags: no temporary folder\n");
        return 1;
    }
    qputenv("TEMP", QFile::encodeName(temp.path()));
    QList<Set> sets(5);
    sets[0].name = "right frame";
    sets[0].frames = LengthFrames::Right;
    sets[1].name = "no frame";
    sets[1].frames = LengthFrames::None;
    sets[2].name = "1 % lying";
    sets[2].frames = LengthFrames::OneInAHundredLying;
    sets[3].name = "no claim";
    sets[3].frames = LengthFrames::NoClaim;
    sets[4].name = "1 % cut";
    sets[4].frames = LengthFrames::OneInAHundredCut;
    for (Set& set : sets) {
        const QString folder = root.filePath(QString::fromLatin1(set.name).replace(u' ', u'-'));
        QDir().mkpath(folder);
        set.songs = makeLengthTagSongs(folder, songCount, set.frames);
    }
    std::printf("%d songs, %d rounds, sets alternated; load average before: %s\n", songCount,
                rounds, loadAverage().constData());
    count(sets.first()); // warms the page cache and the linker's
    for (int round = 1; round <= rounds; ++round)
        for (Set& set : sets) {
            const double seconds = count(set);
            set.best = std::min(set.best, seconds);
            std::printf("round %d  %-12s %7.2f s  total %s\n", round, set.name, seconds,
                        qPrintable(set.total));
        }
    for (const Set& set : sets)
        std::printf("best %-12s %7.2f s  total %s  \"%s\"\n", set.name, set.best,
                    qPrintable(set.total), qPrintable(set.report));
    std::printf("right frame / no frame = %.3f, 1 %% lying / no frame = %.3f\n",
                sets.at(0).best / sets.at(1).best, sets.at(2).best / sets.at(1).best);
    std::printf("right frame / no claim = %.3f, 1 %% cut / no claim = %.3f\n",
                sets.at(0).best / sets.at(3).best, sets.at(4).best / sets.at(3).best);
    std::printf("load average after: %s\n", loadAverage().constData());
    return 0;
}
