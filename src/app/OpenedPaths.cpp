/*
 * Sorts the paths a start was given into MP3 files, folders-list entries and paths left out, then
 * appends the files and folders to the window's two lists. The one-argument overload tests against
 * the real folder system.
 */
#include "app/OpenedPaths.h"

#include "base/MainWindowState.h"
#include "collection/ListDrop.h"
#include "collection/NormalizePath.h"
#include "collection/walk/FolderSystem.h"
#include "collection/walk/WildcardPattern.h"

namespace sundrask {

OpenedPaths sortOpenedPaths(const QStringList& paths) {
    return sortOpenedPaths(paths, realFolderSystem());
}

OpenedPaths sortOpenedPaths(const QStringList& paths, FolderSystem& folderSystem) {
    static const WildcardPattern mp3(QStringLiteral("*.mp3"));
    OpenedPaths opened;
    for (const QString& path : paths) {
        // The folder test comes first, so a folder named "x.mp3" goes to the folders list.
        if (droppedPathIsFolder(path, folderSystem))
            opened.folders.append(folderListEntry(path));
        else if (mp3.matches(path.section(u'/', -1)) && folderSystem.canOpenFile(path))
            opened.files.append(path);
        else
            opened.leftOut.append(path);
    }
    return opened;
}

void appendOpenedPaths(MainWindowState& state, const OpenedPaths& opened) {
    if (!opened.files.isEmpty())
        state.files.append(opened.files);
    if (!opened.folders.isEmpty())
        state.folders.append(opened.folders);
}

} // namespace sundrask
