#pragma once

namespace sundrask {

class FolderSystem;
class MainWindowState;
class Platform;
class SettingsStore;

// "Add Folder(s)": the folder picker opens at the folder stored under "LastFolderDot" (read,
// never written); the chosen folder is appended to the folders list once, ending with "/" and
// passed through normalizePath. The resolved list is rebuilt at the end, after a cancel too.
void addFolder(MainWindowState& state, Platform& platform, SettingsStore& settings);
void addFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
               FolderSystem& folderSystem);

} // namespace sundrask
