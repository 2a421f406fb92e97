// Times the start of the real window (offscreen) with one remembered folders-list entry holding
// N songs: from the start-up sequence to the window shown, then until the first rebuild of the
// resolved list has finished, with the longest time the window's events had to wait meanwhile.
//
//     QT_QPA_PLATFORM=offscreen build/bench/start_up/bench_start_up [N=200000]
#include "app/ProgramFolder.h"
#include "app/RememberedLists.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "support/BenchPlatform.h"
#include "support/LongestStall.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace sundrask;

namespace {
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> painted) : m_painted(std::move(painted)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};
} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;

    QTemporaryDir music;
    QTemporaryDir programFolder;
    setProgramFolderForTesting(programFolder.path());
    for (int i = 0; i < count; ++i) {
        const QByteArray path =
            QFile::encodeName(music.filePath(QStringLiteral("%1 - A Song Title.mp3").arg(i)));
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0)
            return 1;
        ::close(file);
    }
    SettingsStore settings;
    settings.write(QLatin1String(SettingsKey::Folders), music.path() + QStringLiteral("/;"));
    settings.write(QLatin1String(SettingsKey::SampleSnapshot), QStringLiteral("recorded"));

    BenchPlatform platform;
    MainWindowState state;
    MainWindow window(state, platform);
    window.setHomePageDraw([] { return 1; });

    // Shown: the window's first paint, which comes from the event loop like the rebuild.
    QElapsedTimer timer;
    qint64 shownMs = -1;
    PaintWatch paints([&] {
        if (shownMs < 0)
            shownMs = timer.elapsed();
    });
    window.installEventFilter(&paints);
    timer.start();
    window.startUp();
    window.show();

    LongestStall stall;
    while (rebuildUnderWay())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 rebuiltMs = timer.elapsed();
    if (state.resolved.count() != count) {
        std::fprintf(stderr, "resolved %lld of %d files\n", qlonglong(state.resolved.count()),
                     count);
        return 1;
    }
    for (const QString& text : platform.texts)
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    std::printf("a remembered folder of %d songs: window shown after %lld ms, resolved list "
                "rebuilt after %lld ms, longest wait of the window's events %.0f ms\n",
                count, shownMs, rebuiltMs, stall.milliseconds());
    return 0;
}
