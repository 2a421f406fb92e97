#pragma once

#include "base/UnusablePath.h"

#include <QList>
#include <QStringList>

namespace sundrask {

class FolderSystem;
class Platform;

// The recursive sub-folder walk. `workList` holds folder paths, each ending with "/". The walk
// lists every entry that was in it when the call began and appends the usable sub-folders
// found, level by level: first the children of every listed folder in list order, then their
// children, and so on (only the children when `recurse` is false). Skipped are hidden + system
// folders that are not the root, names with unsafe characters or a "?", names and paths over
// the platform's limits, and links leading back into their own folder's path. A folder that
// fails with "permission denied" or "path not found" is removed from the work list without a
// message; other failures leave it in place, or show the error box where no folder has been
// listed yet. Lets pending window events run once per folder, per sub-folder name and per
// appended folder, and every few milliseconds while listing a large folder. A sub-folder whose
// name is not valid UTF-8 cannot be walked by its text; with `leftOut` given, it is named there.
void walkSubFolders(QStringList& workList, bool recurse, Platform& platform);
void walkSubFolders(QStringList& workList, bool recurse, Platform& platform,
                    FolderSystem& folderSystem, QList<UnusablePath>* leftOut = nullptr);

} // namespace sundrask
