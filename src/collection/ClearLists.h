#pragma once

namespace sundrask {

class MainWindowState;
class Platform;

// "Clear List" under the files list: empties it unless the window is busy, then rebuilds the
// resolved list either way. No confirmation is asked.
void clearFilesList(MainWindowState& state, Platform& platform);

// "Clear List" under the folders list: empties it even while busy, then rebuilds.
void clearFoldersList(MainWindowState& state, Platform& platform);

} // namespace sundrask
