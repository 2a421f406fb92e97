#pragma once

namespace sundrask {

class FolderSystem;
class MainWindowState;
class Platform;
class SettingsStore;

// "Add All Subfolders In Folder": the folder picker opens at the folder stored under
// "LastFolderDot" (read, never written); the chosen folder, ending with "/" and passed through
// normalizePath, is appended to the folders list, followed by every folder below it in walk
// order, each exactly as the walk wrote it. The resolved list is rebuilt at the end, after a
// cancel too.
void addAllSubfoldersInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings);
void addAllSubfoldersInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
                              FolderSystem& folderSystem);

} // namespace sundrask
