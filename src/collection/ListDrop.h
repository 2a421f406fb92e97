#pragma once

#include <QStringList>

namespace sundrask {

class FolderSystem;
class MainWindowState;
class Platform;

// The folder test of a dropped path: a folder that a plain directory search shows, that is one
// that is neither hidden nor a system folder. Anything else, a hidden folder or a path that has
// vanished included, is taken as a file.
bool droppedPathIsFolder(const QString& path, FolderSystem& folderSystem);

// Files and folders dropped from a file manager onto the files list, in the order the source
// gives them: a file is appended as it came; a folder is walked and every file of it and of the
// folders below it ("*.*", not names beginning with "~", not hidden + archive only) that can be
// opened is appended, normalised. Then the resolved list is rebuilt. Pending window events run
// every few milliseconds, after the entries found so far have been appended. A folder that
// vanishes or cannot be listed on the way gives nothing and shows no message.
void dropOnFilesList(MainWindowState& state, Platform& platform, const QStringList& paths);
void dropOnFilesList(MainWindowState& state, Platform& platform, const QStringList& paths,
                     FolderSystem& folderSystem);

// Files and folders dropped onto the folders list, in the order the source gives them: each
// folder becomes one folders-list entry, as "Add Folder(s)" enters it, and so counts with all
// its sub-folders; each MP3 file goes to the files list as it came, as a drop there would put
// it; anything else is left out. Then the resolved list is rebuilt.
void dropOnFoldersList(MainWindowState& state, Platform& platform, const QStringList& paths);
void dropOnFoldersList(MainWindowState& state, Platform& platform, const QStringList& paths,
                       FolderSystem& folderSystem);

} // namespace sundrask
