#pragma once

namespace sundrask {

class FolderSystem;
class MainWindowState;
class Platform;

// Rebuilds the resolved list from the two lists the user builds: every files-list entry as
// it is, then for each folders-list entry that names an existing folder the "*.mp3" files of
// that folder and of every folder below it, in walk order. Nothing is de-duplicated. The
// window shows the busy pointer while it runs; failures show the error box and the rebuild
// goes on.
void rebuildResolvedList(MainWindowState& state, Platform& platform);
void rebuildResolvedList(MainWindowState& state, Platform& platform, FolderSystem& folderSystem);

// The same rebuild, run from the event loop as soon as it runs, so that what is being done now
// (showing the window) comes first; until it has run, the rebuild counts as under way
// (rebuildUnderWay()). Nothing runs when the state is gone first. The platform must outlive the
// state.
void rebuildResolvedListSoon(MainWindowState& state, Platform& platform);

} // namespace sundrask
