// Runs "Start Counting" on the given files, as one copy of the program would, without a
// window: the tests start several of these at once, or inside a private mount namespace.
//
//   count_probe <mp3 file>...
//
// Prints what the total box holds afterwards, then a line "=== messages" and every message the
// count showed, each followed by a line "=== end". Exits 0.
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "support/ScriptedPlatform.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

using namespace sundrask;

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    ScriptedPlatform platform;
    MainWindowState state;
    state.resolved.append(QCoreApplication::arguments().mid(1));
    CountCommand command(state, platform);
    // Inside the application's event loop, as a click is in the program.
    QTimer::singleShot(0, [&] {
        command.start();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();

    std::printf("%s\n=== messages\n", qPrintable(state.totalText()));
    for (const MessageRequest& message : platform.messages)
        std::printf("%s\n=== end\n", qPrintable(message.text));
    return 0;
}
