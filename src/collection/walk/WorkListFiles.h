#pragma once

#include "base/UnusablePath.h"
#include "collection/walk/FileOnDisk.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace sundrask {

class ErrorTrap;
class FolderSystem;

// What to gather from the folders of a walked work list, and the step numbers the caller's
// error trap reports for the two things that can fail on the way.
struct WorkListFileScan {
    QStringList patterns{QStringLiteral("*.mp3")}; // each folder is listed once per pattern
    bool requireCanOpenFile = false;               // a found file must also pass canOpenFile
    bool withFiles = false;                        // tell the file on disk each found path reaches
    int listStep = 134;                            // a folder of the work list cannot be listed
    int attributeStep = 142;                       // a found file's attributes cannot be read
};

// Found files in order, a batch at a time: their paths and, when the scan asks for them, the
// files on disk they reach, at the same positions; and the files that would have been found but
// whose paths the program cannot use (ListedFiles::leftOut).
struct FoundFiles {
    QStringList paths;
    QList<std::optional<FileOnDisk>> files;
    QList<UnusablePath> leftOut;
};
using FoundFilesSink = std::function<void(const FoundFiles& batch)>;

// The files of the folders of a work list (entries ending with "/", as walkSubFolders
// leaves them), in work-list order and, within each folder, pattern by pattern in
// listFilesInFolder order. Left out are names beginning with "~", files whose attribute value
// is exactly hidden + archive (34) and, when asked, files canOpenFile rejects. A folder that
// cannot be listed is reported through `trap` and gives nothing; a file whose attributes
// cannot be read is reported and still taken. Paths pass through normalizePath. Pending window
// events run every few milliseconds, after the paths found so far have been delivered, so a
// large tree does not freeze the window.
void collectWorkListFiles(const QStringList& workList, const WorkListFileScan& scan,
                          ErrorTrap& trap, FolderSystem& folderSystem,
                          const FoundFilesSink& deliver);

} // namespace sundrask
