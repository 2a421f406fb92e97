/*
 * Removes a folders-list entry, then rebuilds the resolved list.
 */
#include "collection/RemoveFolderEntry.h"

#include "base/MainWindowState.h"
#include "collection/ListResolution.h"

namespace sundrask {

void removeSelectedFolderEntry(MainWindowState& state, Platform& platform, int selectedRow) {
    if (!state.isBusy() && !state.folders.isEmpty() && selectedRow >= 0 &&
        selectedRow < state.folders.count())
        state.folders.removeAt(selectedRow);
    // This runs even when nothing was removed.
    rebuildResolvedList(state, platform);
}

} // namespace sundrask
