#include "collection/AddFolderCommand.h"

#include "app/ErrorLocations.h"
#include "app/ErrorTrap.h"
#include "app/MainWindowState.h"
#include "app/SettingsStore.h"
#include "collection/BrowseForFolder.h"
#include "collection/FolderSystem.h"
#include "collection/ListResolution.h"
#include "collection/NormalizePath.h"

void addFolder(MainWindowState& state, Platform& platform, SettingsStore& settings) {
    addFolder(state, platform, settings, realFolderSystem());
}

void addFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
               FolderSystem& folderSystem) {
    ErrorTrap trap(platform, ErrorLocation::AddFolder);
    QString lastFolderDot;
    trap.step(100,
              [&] { lastFolderDot = settings.read(QLatin1String(SettingsKey::LastFolderDot)); });
    QString folder;
    trap.step(102, [&] {
        folder = BrowseForFolder(platform, QLatin1String(FolderPickerPrompt), lastFolderDot);
    });

    if (!folder.isEmpty()) { // 104: a cancel goes straight to the rebuild
        trap.step(106, [&] { state.setPointer(WindowPointer::Hourglass); });
        // There are no network paths here, so every folder is normalised: the root "/" stays
        // "/", and a leading run of separators becomes one.
        trap.step(108, [&] { state.folders.append(NormalizePath(folder + u'/')); });
        trap.step(110, [&] { state.setPointer(WindowPointer::Default); });
    }

    trap.step(112, [&] { CorrelateListviewsWrapper(state, platform, folderSystem); });
}
