#include "collection/ClearLists.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "collection/ListResolution.h"

namespace sundrask {

void clearFilesList(MainWindowState& state, Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::ClearFilesList);
    trap.step(100, [&] {
        if (!state.isBusy())
            state.files.clear();
    });
    // A failed clear still leaves the resolved list matching whatever the files list holds.
    trap.step(102, [&] { rebuildResolvedList(state, platform); });
}

void clearFoldersList(MainWindowState& state, Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::ClearFoldersList);
    trap.step(100, [&] { state.folders.clear(); });
    trap.step(102, [&] { rebuildResolvedList(state, platform); });
}

} // namespace sundrask
