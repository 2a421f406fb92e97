#pragma once

namespace sundrask {

class MainWindowState;
class Platform;

// Double-click or Delete on the folders list: removes the selected entry (`selectedRow`, or -1
// when nothing is selected) unless the window is busy, then rebuilds the resolved list, busy or
// not. A row that is no longer in the list (it changed while events ran) removes nothing.
void removeSelectedFolderEntry(MainWindowState& state, Platform& platform, int selectedRow);

} // namespace sundrask
