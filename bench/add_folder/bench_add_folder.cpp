// Times "Add All MP3 File(s) In Folder" clicked in a real, shown main window (offscreen unless
// a display platform is asked for), with the files list filling as the scan goes, and reports
// the longest stretch during which the window could not handle events.
//
//   bench_add_folder [files] [folders]      (default 20000 files in 200 folders)
//
// Two trees of empty "*.mp3" files are made in a temporary folder and removed afterwards: the
// songs spread over `folders` folders two levels deep, and all of them in one folder. The
// settings are written to a temporary folder too. Each figure is the best of three runs.
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "support/BenchPlatform.h"
#include "support/BestOfThree.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace sundrask;

namespace {
// `files` empty songs: spread over artist/album folders, or all in `root` when folders is 0.
void makeTree(const QString& root, int files, int folders) {
    QStringList all{root};
    if (folders > 0) {
        all.clear();
        const int artists = std::max(1, folders / 10);
        for (int i = 0; i < folders; ++i)
            all << root + QStringLiteral("/Artist %1/Album %2").arg(i % artists).arg(i);
    }
    for (const QString& folder : all)
        QDir().mkpath(folder);
    for (int i = 0; i < files; ++i)
        QFile(all.at(i % all.size()) + QStringLiteral("/Track %1.mp3").arg(i))
            .open(QIODevice::WriteOnly);
}

Timing measureAddAll(const QString& root) {
    BenchPlatform platform;
    platform.folder = root;
    std::optional<MainWindowState> state;
    std::optional<MainWindow> window;
    const Timing timing = measureBestOfThree(
        [&] {
            window.reset();
            state.emplace();
            window.emplace(*state, platform);
            window->show();
            QApplication::processEvents();
        },
        [&] {
            window->addAllFilesInFolderButton->click();
            QApplication::processEvents(); // the list's last layout and paint
            return state->files.count();
        });
    if (!platform.texts.isEmpty())
        std::printf("  (%d messages were shown)\n", int(platform.texts.size()));
    return timing;
}

void report(const char* shape, const Timing& timing) {
    std::printf("  %-28s %8.1f ms  %6lld files listed  longest stall %6.1f ms\n", shape,
                timing.milliseconds, static_cast<long long>(timing.count), timing.longestStallMs);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + QStringLiteral("/config")));
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 200;

    const QString spread = work.path() + QStringLiteral("/spread");
    const QString flat = work.path() + QStringLiteral("/flat");
    makeTree(spread, files, folders);
    makeTree(flat, files, 0);
    std::printf("Add All MP3 File(s) In Folder, %d songs, window on %s\n", files,
                qPrintable(QApplication::platformName()));
    report(qPrintable(QStringLiteral("in %1 folders").arg(folders)), measureAddAll(spread));
    report("in one folder", measureAddAll(flat));
    return 0;
}
