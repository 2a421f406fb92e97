/*
 * Starts the windowed program. It creates the Qt application, the platform seam, the shared state
 * and the main window, then runs the event loop. The platform gets the window as its owner before
 * formLoad() runs, and the window is centred on its screen before it is shown.
 */
#include "app/MainWindowState.h"
#include "app/ui/Form1.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sundrask"));
    QApplication::setDesktopFileName(QStringLiteral("sundrask"));

    QtPlatform platform;
    MainWindowState state;
    Form1 window(state, platform);
    platform.setOwner(&window);

    window.formLoad();
    // The window may have no screen, in which case it stays where Qt placed it.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return application.exec();
}
