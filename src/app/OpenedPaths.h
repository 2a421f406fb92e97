#pragma once

#include <QStringList>

namespace sundrask {

class FolderSystem;
class MainWindowState;
class Platform;

// The files and folders a start of the program was given (on its command line, or handed on by
// a later start), sorted as the two lists take them.
struct OpenedPaths {
    QStringList files;   // MP3 files, each as it was given
    QStringList folders; // folders-list entries: each folder normalised, ending with "/"
    QStringList leftOut; // everything else, in the order given

    bool isEmpty() const { return files.isEmpty() && folders.isEmpty(); }
};

// A folder is what a drop takes for a folder (a folder that is neither hidden nor a system
// folder); an MP3 file is any other path whose name matches "*.mp3" and that opens as a file.
// Anything else (another kind of file, a hidden folder, a path that is not there) is left out.
OpenedPaths sortOpenedPaths(const QStringList& paths);
OpenedPaths sortOpenedPaths(const QStringList& paths, FolderSystem& folderSystem);

// Appends the files to the files list and the folders to the folders list, at their ends and in
// order, without a rebuild. Nothing here lets window events run.
void appendOpenedPaths(MainWindowState& state, const OpenedPaths& opened);

} // namespace sundrask
