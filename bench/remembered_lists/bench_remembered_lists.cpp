// Times the start-up sequence of the real window (offscreen) with N remembered files that all
// exist, and the save of those lists on closing.
//
//     QT_QPA_PLATFORM=offscreen build/bench/remembered_lists/bench_remembered_lists [N]
#include "app/Closing.h"
#include "app/ProgramFolder.h"
#include "app/RememberedLists.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "support/BenchPlatform.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace sundrask;

namespace {} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;

    QTemporaryDir music;
    QTemporaryDir programFolder;
    setProgramFolderForTesting(programFolder.path());
    QStringList files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString path = music.filePath(
            QStringLiteral("Artist %1/Album/%2 - A Song Title.mp3").arg(i / 100).arg(i));
        if (i % 100 == 0)
            QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        files.append(path);
    }
    SettingsStore settings;
    settings.write(QLatin1String(SettingsKey::Files), RememberedLists::encodeFiles(files));
    settings.write(QLatin1String(SettingsKey::Folders), QStringLiteral("/no/such/folder/;"));
    settings.write(QLatin1String(SettingsKey::SampleSnapshot), QStringLiteral("recorded"));

    BenchPlatform platform;
    MainWindowState state;
    MainWindow window(state, platform);
    window.setHomePageDraw([] { return 1; });

    QElapsedTimer timer;
    timer.start();
    window.startUp();
    const qint64 startUpMs = timer.elapsed();

    timer.restart();
    window.show();
    QApplication::processEvents();
    const qint64 showMs = timer.elapsed();
    // The first rebuild runs once the window is shown.
    while (rebuildUnderWay())
        QApplication::processEvents();
    if (state.files.count() != count || state.resolved.count() != count) {
        std::fprintf(stderr, "restored %lld and resolved %lld of %d files\n",
                     qlonglong(state.files.count()), qlonglong(state.resolved.count()), count);
        return 1;
    }

    timer.restart();
    closeProgram(state, platform, settings, [] {});
    const qint64 saveMs = timer.elapsed();

    for (const QString& text : platform.texts)
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    std::printf("%d remembered files: start-up sequence %lld ms, first show %lld ms, "
                "save on closing %lld ms (settings file %lld bytes)\n",
                count, startUpMs, showMs, saveMs, QFileInfo(SettingsStore::fileName()).size());
    return 0;
}
