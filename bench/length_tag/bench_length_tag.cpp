// Times the length tag reader over generated songs: all carrying a right length frame, the
// same songs without the frame, the same with one frame in a hundred lying (each liar also
// copied without its frame), the same with no claim at all (no frame, no header), and the same
// with one song in a hundred cut in half (each cut song's frames counted). The sets are read in
// turn, round after round, and the best round of each is printed with its cost per song. The songs
// sit in the page cache: this is the reader's own cost, not the disk's.
//
//   bench_length_tag [songs=2000] [rounds=3]
#include "counting/tags/FramelessCopy.h"
#include "counting/tags/LengthTag.h"
#include "counting/tags/ReadOnlySong.h"
#include "counting/tags/SongAudio.h"
#include "counting/tags/SongBytes.h"
#include "length_tag/LengthTagSongs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

using namespace sundrask;

namespace {
struct Set {
    const char* name;
    LengthFrames frames;
    QStringList songs;
    double bestMs = 1e12;
    double bestAudioMs = 1e12;
    int verdicts = 0;
    int liars = 0;
    int cut = 0;
};

// Reads every song; a liar is a song whose frame disagrees with its audio, and it is copied
// without its frame as a count would; a song whose header claims more than it holds has its
// frames counted, as a count would. SoX's figure for a song is what its frame says.
void readAll(Set& set, const QString& working) {
    QDir(working).removeRecursively();
    QDir().mkpath(working);
    set.verdicts = 0;
    set.liars = 0;
    set.cut = 0;
    for (qsizetype i = 0; i < set.songs.size(); ++i) {
        const LengthTagReading reading = readLengthTag(set.songs.at(i));
        if (reading.headerClaimsMoreThanHeld) {
            ++set.cut;
            if (!secondsOfFramesPresentIn(set.songs.at(i)))
                std::fprintf(stderr, "no frames counted in %s\n", qPrintable(set.songs.at(i)));
            continue;
        }
        if (!reading.hasVerdict())
            continue;
        ++set.verdicts;
        const bool lying = i % 100 == 99 && set.frames == LengthFrames::OneInAHundredLying;
        const double soxSeconds = lying ? 0.285 : *reading.audioSeconds;
        if (lengthsDisagree(soxSeconds, *reading.audioSeconds)) {
            ++set.liars;
            if (copyWithoutLengthFrame(set.songs.at(i), working, i).isEmpty())
                std::fprintf(stderr, "no copy of %s\n", qPrintable(set.songs.at(i)));
        }
    }
}
// Finds every song's audio and its first frame's header alone: the part of the reading that
// judges headers, which every song pays, with a length frame or not.
void findAllAudio(const Set& set) {
    for (const QString& song : set.songs) {
        const int descriptor = openSongReadOnly(song);
        if (!findSongAudio(SongBytesOfFile(descriptor)))
            std::fprintf(stderr, "no audio in %s\n", qPrintable(song));
        ::close(descriptor);
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir root;
    QList<Set> sets = {{"right frame", LengthFrames::Right, {}},
                       {"no frame", LengthFrames::None, {}},
                       {"1 % lying", LengthFrames::OneInAHundredLying, {}},
                       {"no claim", LengthFrames::NoClaim, {}},
                       {"1 % cut", LengthFrames::OneInAHundredCut, {}}};
    for (Set& set : sets) {
        const QString folder = root.filePath(QString::fromLatin1(set.name).replace(u' ', u'-'));
        QDir().mkpath(folder);
        set.songs = makeLengthTagSongs(folder, count, set.frames);
    }
    const QString working = root.filePath(QStringLiteral("working"));
    for (int round = 0; round < rounds; ++round)
        for (Set& set : sets) {
            QElapsedTimer clock;
            clock.start();
            readAll(set, working);
            set.bestMs = std::min(set.bestMs, clock.nsecsElapsed() / 1e6);
            clock.restart();
            findAllAudio(set);
            set.bestAudioMs = std::min(set.bestAudioMs, clock.nsecsElapsed() / 1e6);
        }
    std::printf("%d songs, best of %d rounds each, sets alternated\n", count, rounds);
    for (const Set& set : sets)
        std::printf("%-12s %9.1f ms  %7.1f us/song (audio and header alone %5.1f us)  %5d "
                    "verdicts  %4d liars copied  %4d cut counted\n",
                    set.name, set.bestMs, set.bestMs * 1000.0 / count,
                    set.bestAudioMs * 1000.0 / count, set.verdicts, set.liars, set.cut);
    return 0;
}
