// Times the folder walk and the rebuild of the resolved list on a large generated tree, beside
// `find` on the same tree, and reports the longest stretch without the event loop running. The
// rebuild is timed for the tree as one folders-list entry, for every folder of it listed (each
// song reached several times, counted once), and for every song in the files list besides.
//
//   bench_collection [files] [folders]      (default 50000 files in 2000 folders)
//
// The tree is made in a temporary folder and removed afterwards. Every figure is the best of
// three warm runs; the tree is also measured at half size to show how the cost grows.
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "collection/ListResolution.h"
#include "collection/walk/FolderWalk.h"
#include "support/BenchPlatform.h"
#include "support/BestOfThree.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace sundrask;

namespace {
// Three levels (artists, albums, discs) holding `folders` folders, with `files` songs spread
// evenly over them, plus one cover picture per folder. Returns the number of songs made.
int makeTree(const QString& root, int files, int folders) {
    QStringList all;
    const int artists = std::max(1, (folders + 100) / 101);
    for (int a = 0; a < artists && all.size() < folders; ++a) {
        const QString artist = root + QStringLiteral("/Artist %1").arg(a);
        all << artist;
        for (int b = 0; b < 10 && all.size() < folders; ++b) {
            const QString album = artist + QStringLiteral("/Album %1").arg(b);
            all << album;
            for (int c = 0; c < 9 && all.size() < folders; ++c)
                all << album + QStringLiteral("/Disc %1").arg(c);
        }
    }
    for (const QString& folder : all)
        QDir().mkpath(folder);
    int made = 0;
    for (int i = 0; i < files; ++i) {
        const QString& folder = all.at(i % all.size());
        QFile song(folder + QStringLiteral("/Track %1.%2").arg(i).arg(i % 7 ? "mp3" : "MP3"));
        if (song.open(QIODevice::WriteOnly))
            ++made;
    }
    for (const QString& folder : all)
        QFile(folder + QStringLiteral("/cover.jpg")).open(QIODevice::WriteOnly);
    return made;
}

void benchmark(int files, int folders) {
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/collection");
    QElapsedTimer making;
    making.start();
    const int songs = makeTree(root, files, folders);
    std::printf("\n%d songs in %d folders (made in %.0f ms)\n", songs, folders,
                making.nsecsElapsed() / 1e6);

    BenchPlatform platform;
    const Timing walk = measureBestOfThree([] {},
                                           [&] {
                                               QStringList workList{root + u'/'};
                                               walkSubFolders(workList, true, platform);
                                               return workList.size();
                                           });
    // The tree as one folders-list entry; then as "Add All Subfolders In Folder" enters it, every
    // folder an entry of its own, so a song is listed once for its folder and once for each
    // folder above it; then with every song in the files list as well.
    QStringList everyFolder{root + u'/'};
    walkSubFolders(everyFolder, true, platform);
    QStringList everySong;
    QDirIterator found(root, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        everySong.append(found.next());
    const auto resolve = [&](const QStringList& files, const QStringList& folders,
                             qsizetype& repeats) {
        MainWindowState state;
        state.files.append(files);
        state.folders.append(folders);
        return measureBestOfThree([] {},
                                  [&] {
                                      rebuildResolvedList(state, platform);
                                      repeats = state.repeatedListings.size();
                                      return state.resolved.count();
                                  });
    };
    qsizetype repeats[3] = {};
    const Timing resolution = resolve({}, {root + u'/'}, repeats[0]);
    const Timing subfolders = resolve({}, everyFolder, repeats[1]);
    const Timing bothLists = resolve(everySong, {root + u'/'}, repeats[2]);
    const Timing find =
        measureBestOfThree([] {},
                           [&] {
                               QProcess process;
                               process.start(QStringLiteral("find"),
                                             {root, QStringLiteral("-type"), QStringLiteral("f"),
                                              QStringLiteral("-iname"), QStringLiteral("*.mp3")});
                               process.waitForFinished(-1);
                               return process.readAllStandardOutput().count('\n');
                           });

    std::printf("                     clock ms   cpu ms\n");
    std::printf("  walk               %8.1f %8.1f  %6lld folders  longest stall %5.1f ms\n",
                walk.milliseconds, walk.cpuMilliseconds, static_cast<long long>(walk.count),
                walk.longestStallMs);
    const auto report = [](const char* what, const Timing& timing, qsizetype repeated) {
        std::printf("  %-18s %8.1f %8.1f  %6lld songs    longest stall %5.1f ms  %lld repeats\n",
                    what, timing.milliseconds, timing.cpuMilliseconds,
                    static_cast<long long>(timing.count), timing.longestStallMs,
                    static_cast<long long>(repeated));
    };
    report("resolution", resolution, repeats[0]);
    report("  every folder", subfolders, repeats[1]);
    report("  and every song", bothLists, repeats[2]);
    std::printf("  find               %8.1f %8.1f  %6lld songs\n", find.milliseconds,
                find.cpuMilliseconds, static_cast<long long>(find.count));
    if (!platform.texts.isEmpty())
        std::printf("  (%d messages were shown)\n", int(platform.texts.size()));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 2000;
    benchmark(files / 2, folders / 2);
    benchmark(files, folders);
    return 0;
}
