#pragma once

namespace sundrask {

class FolderSystem;
class MainWindowState;
class Platform;
class SettingsStore;

// "Add All MP3 File(s) In Folder": the folder picker opens at the folder remembered under
// "LastFolder"; the chosen folder is remembered there at once, before the scan (the window's
// events run while the settings file is written: it holds the lists too), and every
// "*.mp3" file in it and in all folders below it is appended to the files list in walk order,
// except names beginning with "~", files that do not open and files that are exactly hidden +
// archive. The window is busy during the scan, which lets window events run and fills the list
// as it goes; the resolved list is rebuilt at the end. A cancel changes nothing at all.
void addAllMp3FilesInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings);
void addAllMp3FilesInFolder(MainWindowState& state, Platform& platform, SettingsStore& settings,
                            FolderSystem& folderSystem);

} // namespace sundrask
