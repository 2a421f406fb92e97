// Times drops onto the shown window's lists, the way a file manager delivers them, and reports
// the longest stretch without the event loop running:
//
//   QT_QPA_PLATFORM=offscreen bench_drop [files]      (default 10000)
//
// Four drops: `files` single files and one folder holding them, each onto the files list and
// onto the folders list (songs dropped there go to the files list, a folder is one entry), with
// the rebuild that follows. Every figure is the best of three runs.
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "collection/ListDrop.h"
#include "ui/MainWindow.h"

#include "support/BenchPlatform.h"
#include "support/BestOfThree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace sundrask;

namespace {
void report(const char* what, const Timing& timing) {
    std::printf("  %-34s %8.1f ms  %6lld entries  longest stall %5.1f ms\n", what,
                timing.milliseconds, static_cast<long long>(timing.count), timing.longestStallMs);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Dropped");
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        paths.append(folder + QStringLiteral("/Track %1.mp3").arg(i, 5, 10, QLatin1Char('0')));
        QFile(paths.last()).open(QIODevice::WriteOnly);
    }

    BenchPlatform platform;
    MainWindowState state;
    MainWindow window(state, platform);
    state.files.addColumn(QStringLiteral("MP3 File(s)"));
    state.folders.addColumn(QStringLiteral("MP3 Folder(s):"));
    window.show();
    QCoreApplication::processEvents();

    const auto clearLists = [&] {
        state.files.clear();
        state.folders.clear();
        QCoreApplication::processEvents();
    };
    std::printf("%d files\n", files);
    report("files onto the files list", measureBestOfThree(clearLists, [&] {
               dropOnFilesList(state, platform, paths);
               return state.files.count();
           }));
    report("their folder onto the files list", measureBestOfThree(clearLists, [&] {
               dropOnFilesList(state, platform, {folder});
               return state.files.count();
           }));
    report("files onto the folders list", measureBestOfThree(clearLists, [&] {
               dropOnFoldersList(state, platform, paths);
               return state.files.count();
           }));
    report("their folder onto the folders list", measureBestOfThree(clearLists, [&] {
               dropOnFoldersList(state, platform, {folder});
               return state.resolved.count();
           }));
    if (!platform.texts.isEmpty())
        std::printf("  (%d messages were shown)\n", int(platform.texts.size()));
    return 0;
}
