#include "app/Closing.h"

#include "app/RememberedLists.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"

#include <QCoreApplication>

namespace sundrask {

void closeProgram(MainWindowState& state, Platform& platform, SettingsStore& settings,
                  const std::function<void()>& endProgram) {
    // What is saved is the two lists as the user saw them on closing: nothing that runs from
    // here on (a command interrupted by the close, an event still queued) may change them, and
    // every command still running stops at its next yield, so the program ends promptly.
    const QStringList filesSeen = state.files.texts();
    const QStringList foldersSeen = state.folders.texts();
    endAllWork();

    ErrorTrap trap(platform, ErrorLocation::Closing);
    trap.step(100, [] { QCoreApplication::processEvents(); });

    QString files;
    trap.step(106, [&] { files = RememberedLists::encodeFiles(filesSeen); });
    trap.step(110, [&] { settings.write(QLatin1String(SettingsKey::Files), files); });

    QString folders;
    trap.step(116, [&] { folders = RememberedLists::encodeFolders(foldersSeen); });
    trap.step(120, [&] { settings.write(QLatin1String(SettingsKey::Folders), folders); });

    trap.step(122, [] { QCoreApplication::processEvents(); });
    trap.step(124, [] { QCoreApplication::processEvents(); });
    trap.step(128, [&] {
        if (endProgram)
            endProgram();
        else
            QCoreApplication::quit();
    });
}

} // namespace sundrask
