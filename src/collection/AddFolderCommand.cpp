#include "collection/AddFolderCommand.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "collection/ChooseRememberedFolder.h"
#include "collection/ListResolution.h"
#include "collection/NormalizePath.h"
#include "collection/walk/FolderSystem.h"

namespace sundrask {

void addFolder(MainWindowState& state, Platform& platform, SettingsStore& settings) {
    addFolder(state, platform, settings, realFolderSystem());
}

void addFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
               FolderSystem& folderSystem) {
    ErrorTrap trap(platform, ErrorLocation::AddFolder);
    const QString folder = chooseRememberedFolder(trap, 100, platform, settings,
                                                  QLatin1String(SettingsKey::LastFolderDot));

    if (!folder.isEmpty()) { // a cancel goes straight to the rebuild
        trap.step(106, [&] { state.setPointer(WindowPointer::Hourglass); });
        // There are no network paths here, so every folder is normalised: the root "/" stays
        // "/", and a leading run of separators becomes one.
        trap.step(108, [&] { state.folders.append(normalizePath(folder + u'/')); });
        trap.step(110, [&] { state.setPointer(WindowPointer::Default); });
    }

    trap.step(112, [&] { rebuildResolvedList(state, platform, folderSystem); });
}

} // namespace sundrask
