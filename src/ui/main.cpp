#include "app/CommandLine.h"
#include "app/ListsAutosave.h"
#include "app/OpenedPaths.h"
#include "app/SessionEndSignals.h"
#include "app/single_window/SingleWindowStart.h"
#include "app/single_window/WindowServer.h"
#include "app/total/TotalRun.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/QtPlatform.h"
#include "ui/SingleWindowHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStyle>

#include <chrono>
#include <cstdio>

using namespace sundrask;

namespace {

// How long a later start waits for the running window to take its paths: that window may be
// busy starting up or closing down.
constexpr std::chrono::seconds HandOverPatience{30};

void tell(const QString& line) {
    std::fprintf(stderr, "sundrask: %s\n", line.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Sundrask"));
    QCoreApplication::setApplicationVersion(programVersion());

    // Read before any window: --help, --version and --total answer without a display, and a
    // later start hands its paths over without opening one.
    QStringList arguments;
    QList<QByteArray> argumentBytes;
    for (int i = 0; i < argc; ++i) {
        argumentBytes.append(QByteArray(argv[i]));
        arguments.append(QFile::decodeName(argv[i]));
    }
    const CommandLineRequest request = readCommandLine(arguments);
    if (request.total && request.totalUsageError.isEmpty()) {
        // The core alone: no display, no window, no hand-over, no remembered lists.
        QCoreApplication counting(argc, argv);
        return runTotal(request.totalOptions, pathArgumentBytes(argumentBytes));
    }
    if (!request.opensWindow) {
        QCoreApplication answering(argc, argv);
        answerCommandLine(request);
    }
    const QStringList paths = absolutePaths(request.paths, QDir::currentPath());
    for (const QString& path : sortOpenedPaths(paths).leftOut)
        tell(QStringLiteral("%1 is neither an MP3 file nor a folder; left out").arg(path));

    SingleWindowStart start =
        claimSingleWindow(SessionChannelPlace::current(), paths, QDeadlineTimer(HandOverPatience));
    for (const QString& warning : start.warnings)
        tell(warning);
    if (start.role == SingleWindowStart::Role::HandedOver)
        return 0;
    if (start.role == SingleWindowStart::Role::Failed) {
        tell(start.failure + QStringLiteral("; nothing was handed over"));
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("example.halvorn.Sundrask"));

    WindowServer server; // outlives the window, which refers to it
    QtPlatform platform;
    MainWindowState state;
    MainWindow window(state, platform);
    platform.setOwner(&window);
    window.setOpenedPaths(paths);

    // Listening since the lock was taken, so that a start made meanwhile waits for this window
    // instead of opening another; what it sends is taken once the lists are restored.
    if (start.socket.isValid())
        server.serve(std::move(start.lock), std::move(start.socket));

    window.startUp();
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    new SingleWindowHost(window, state, platform, server);

    // From here on every change of the lists is saved shortly after it is made; the paths of
    // the command line are the first.
    SettingsStore settings;
    ListsAutosave autosave(state, settings);
    autosave.start(&window);
    if (!paths.isEmpty())
        autosave.saveSoon();

    // A session ending or a "kill" closes the window like the close box, so the lists are
    // saved. Taken over only now: a signal during start-up ends the program before anything
    // could be saved half-restored.
    SessionEndSignals sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndSignals::sessionEnding, &window, &QWidget::close);
    return application.exec();
}
