/*
 * Saves both lists, each encoded and then written under its own key in its own numbered ErrorTrap
 * step, then ends the program through endProgram, or QCoreApplication::quit() when none is given.
 */
#include "app/QueryUnload.h"

#include "app/RememberedLists.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"

#include <QCoreApplication>

void QueryUnload(MainWindowState& state, Platform& platform, SettingsStore& settings,
                 const std::function<void()>& endProgram) {
    ErrorTrap trap(platform, ErrorLocation::FormQueryUnload);
    // Pending window events run before the lists are read, so any changes they make are saved too.
    trap.step(100, [] { QCoreApplication::processEvents(); });

    QString files;
    trap.step(106, [&] { files = RememberedLists::encodeFiles(state.files.texts()); });
    trap.step(110, [&] { settings.write(QLatin1String(SettingsKey::Files), files); });

    QString folders;
    trap.step(116, [&] { folders = RememberedLists::encodeFolders(state.folders.texts()); });
    trap.step(120, [&] { settings.write(QLatin1String(SettingsKey::Folders), folders); });

    // After the writes, pending events get two more turns before the program ends.
    trap.step(122, [] { QCoreApplication::processEvents(); });
    trap.step(124, [] { QCoreApplication::processEvents(); });
    trap.step(128, [&] {
        if (endProgram)
            endProgram();
        else
            QCoreApplication::quit();
    });
}
