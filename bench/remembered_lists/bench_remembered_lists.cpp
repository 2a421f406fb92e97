// Times the start-up sequence of the real window (offscreen) with N remembered files that all
// exist; then, with the lists saved shortly after every change, a drop of those N files again
// and an "Add All MP3 File(s) In Folder" of their folder, each until its save has finished, with
// the longest time the window's event loop could not run; the save of the 2N (and 3N) entries
// alone; and the save on closing.
//
//     QT_QPA_PLATFORM=offscreen build/bench/remembered_lists/bench_remembered_lists [N]
#include "app/Closing.h"
#include "app/ListsAutosave.h"
#include "app/ProgramFolder.h"
#include "app/RememberedLists.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/ListDrop.h"
#include "support/BenchPlatform.h"
#include "support/LongestStall.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace sundrask;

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

    // The user's work while the lists are saved behind it: the longest gap between the ticks of
    // a 1 ms timer, from the command's start until its save has finished.
    ListsAutosave autosave(state, settings);
    autosave.start(&window);
    int saves = 0;
    QObject::connect(&autosave, &ListsAutosave::saved, [&] { ++saves; });
    const auto withSave = [&](const char* what, const std::function<void()>& command) {
        saves = 0;
        QElapsedTimer clock;
        clock.start();
        LongestStall stall;
        command();
        const qint64 commandMs = clock.elapsed();
        QDeadlineTimer patience(120000);
        while ((saves == 0 || autosave.hasUnsavedChanges()) && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        std::printf("%-44s %6lld ms, saved after %6lld ms (%d saves), longest stall %6.1f ms\n",
                    what, commandMs, clock.elapsed(), saves, stall.milliseconds());
    };
    withSave(qPrintable(QStringLiteral("drop of %1 files onto the files list").arg(count)),
             [&] { dropOnFilesList(state, platform, files); });
    const auto timeSave = [&] {
        QElapsedTimer clock;
        clock.start();
        settings.writeAll(
            {{QLatin1String(SettingsKey::Files), RememberedLists::encodeFiles(state.files.texts())},
             {QLatin1String(SettingsKey::Folders),
              RememberedLists::encodeFolders(state.folders.texts())}});
        std::printf("save of %lld entries alone: %lld ms\n", qlonglong(state.files.count()),
                    clock.elapsed());
    };
    timeSave();
    platform.folder = music.path();
    withSave("\"Add All MP3 File(s) In Folder\" of their folder",
             [&] { window.addAllFilesInFolderButton->click(); });
    timeSave();

    timer.restart();
    autosave.stop();
    closeProgram(state, platform, settings, [] {});
    const qint64 saveMs = timer.elapsed();

    for (const QString& text : platform.texts)
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    std::printf("%d remembered files: start-up sequence %lld ms, first show %lld ms, "
                "save on closing %lld ms (settings file %lld bytes)\n",
                count, startUpMs, showMs, saveMs, QFileInfo(SettingsStore::fileName()).size());
    return 0;
}
