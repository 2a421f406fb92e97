#include "collection/AddAllMp3FilesInFolderCommand.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/OffWindowThread.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/ChooseRememberedFolder.h"
#include "collection/ListResolution.h"
#include "collection/walk/FolderSystem.h"
#include "collection/walk/FolderWalk.h"
#include "collection/walk/WorkListFiles.h"

namespace sundrask {

void addAllMp3FilesInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings) {
    addAllMp3FilesInFolder(state, platform, settings, realFolderSystem());
}

namespace {
void addAllFilesInChosenFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
                               FolderSystem& folderSystem) {
    const QString lastFolderKey = QLatin1String(SettingsKey::LastFolder);
    ErrorTrap trap(platform, ErrorLocation::AddAllFilesInFolder);
    QString extension;
    trap.step(100, [&] { extension = QStringLiteral("mp3"); });
    const QString folder = chooseRememberedFolder(trap, 102, platform, settings, lastFolderKey);
    if (folder.isEmpty()) // nothing chosen, nothing stored, nothing rebuilt
        return;

    // Remembered before the scan, so a scan that finds nothing or fails keeps it too.
    // The settings file holds the whole lists too, so writing it can take long: the window's
    // events run meanwhile.
    trap.step(108, [&] { runOffWindowThread([&] { settings.write(lastFolderKey, folder); }); });
    trap.step(110, [&] { state.setPointer(WindowPointer::Hourglass); });

    QStringList workList;
    trap.step(112, [&] {
        workList = QStringList{folder + u'/'};
        walkSubFolders(workList, true, platform, folderSystem);
    });

    // Each folder's files, appended as they are found so the list fills while the
    // scan lets window events run.
    WorkListFileScan scan;
    scan.patterns = QStringList{QStringLiteral("*.") + extension};
    scan.requireCanOpenFile = true;
    scan.listStep = 118;
    scan.attributeStep = 124;
    collectWorkListFiles(workList, scan, trap, folderSystem,
                         [&](const FoundFiles& found) { state.files.append(found.paths); });

    trap.step(128, [&] { state.setPointer(WindowPointer::Default); });
    trap.step(130, [&] { rebuildResolvedList(state, platform, folderSystem); });
}
} // namespace

void addAllMp3FilesInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
                            FolderSystem& folderSystem) {
    // The scan of a large tree stops half-way when the program ends.
    runStoppable(WorkKind::Command,
                 [&] { addAllFilesInChosenFolder(state, platform, settings, folderSystem); });
}

} // namespace sundrask
