#include "collection/AddSubfoldersCommand.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/ChooseRememberedFolder.h"
#include "collection/ListResolution.h"
#include "collection/NormalizePath.h"
#include "collection/walk/FolderSystem.h"
#include "collection/walk/FolderWalk.h"

namespace sundrask {

void addAllSubfoldersInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings) {
    addAllSubfoldersInFolder(state, platform, settings, realFolderSystem());
}

namespace {
void addChosenFolderAndSubfolders(MainWindowState& state, Platform& platform,
                                  SettingsStore& settings, FolderSystem& folderSystem) {
    ErrorTrap trap(platform, ErrorLocation::AddSubfolders);
    QString folder = chooseRememberedFolder(trap, 100, platform, settings,
                                            QLatin1String(SettingsKey::LastFolderDot));

    if (!folder.isEmpty()) { // a cancel goes straight to the rebuild
        trap.step(106, [&] { state.setPointer(WindowPointer::Hourglass); });
        trap.step(108, [&] { folder += u'/'; });
        // There are no network paths here: the chosen folder always starts the walk.
        QStringList workList;
        trap.step(110, [&] {
            workList = QStringList{folder};
            state.folders.append(normalizePath(folder));
        });
        trap.step(112, [&] { walkSubFolders(workList, true, platform, folderSystem); });
        // The walk's own entries follow the chosen folder, which leads the work list.
        trap.step(114, [&] { state.folders.append(workList.mid(1)); });
        trap.step(116, [&] { state.setPointer(WindowPointer::Default); });
    }

    trap.step(118, [&] { rebuildResolvedList(state, platform, folderSystem); });
}
} // namespace

void addAllSubfoldersInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
                              FolderSystem& folderSystem) {
    // The walk of a large tree stops half-way when the program ends.
    runStoppable(WorkKind::Command,
                 [&] { addChosenFolderAndSubfolders(state, platform, settings, folderSystem); });
}

} // namespace sundrask
