#include "app/SessionEndSignals.h"
#include "base/MainWindowState.h"
#include "ui/Form1.h"
#include "ui/QtPlatform.h"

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
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();

    // A session ending or a "kill" closes the window like the close box, so the lists are
    // saved. Taken over only now: a signal during start-up ends the program before anything
    // could be saved half-restored.
    SessionEndSignals sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndSignals::sessionEnding, &window, &QWidget::close);
    return application.exec();
}
