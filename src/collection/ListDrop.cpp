#include "collection/ListDrop.h"

#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/MainWindowState.h"
#include "base/PeriodicYield.h"
#include "base/Platform.h"
#include "base/SilentPlatform.h"
#include "base/StoppableWork.h"
#include "collection/ListResolution.h"
#include "collection/NormalizePath.h"
#include "collection/walk/FileAttributes.h"
#include "collection/walk/FolderSystem.h"
#include "collection/walk/FolderWalk.h"
#include "collection/walk/WildcardPattern.h"
#include "collection/walk/WorkListFiles.h"

namespace sundrask {

namespace {

// Dropped files are appended in batches; every few milliseconds the batch goes into the list
// and pending window events run, so a drop of thousands of files leaves the window responsive.
class DroppedEntries {
public:
    explicit DroppedEntries(PathListModel& target) : m_target(target) {}

    void add(const QString& entry) {
        m_pending.append(entry);
        if (m_yield.isDue()) {
            flush();
            m_yield.yieldNow();
        }
    }

    void flush() { m_target.append(std::exchange(m_pending, {})); }

private:
    PathListModel& m_target;
    QStringList m_pending;
    PeriodicYield m_yield;
};

void appendDroppedPaths(PathListModel& target, Platform& platform, const QStringList& paths,
                        FolderSystem& folderSystem) {
    // The drop handlers have no error box of their own: what fails while a dropped folder is
    // read (it vanished, it cannot be listed) just gives nothing from it. The folder walk keeps
    // its own.
    SilentPlatform silent;
    ErrorTrap quietTrap(silent, QString());
    WorkListFileScan scan;
    scan.patterns = {QStringLiteral("*.*")};
    scan.requireCanOpenFile = true;

    DroppedEntries entries(target);
    for (const QString& path : paths) {
        if (!droppedPathIsFolder(path, folderSystem)) {
            entries.add(path);
            continue;
        }
        entries.flush(); // keeps the drop order ahead of the folder's files
        QStringList workList{path + u'/'};
        walkSubFolders(workList, true, platform, folderSystem);
        collectWorkListFiles(workList, scan, quietTrap, folderSystem,
                             [&target](const FoundFiles& found) { target.append(found.paths); });
    }
    entries.flush();
}

} // namespace

bool droppedPathIsFolder(const QString& path, FolderSystem& folderSystem) {
    if (path.isEmpty())
        return false;
    int attributes = 0;
    try {
        attributes = folderSystem.attributes(path);
    } catch (const std::exception&) {
        return false;
    }
    const int unseen = FileAttribute::Hidden | FileAttribute::System;
    return (attributes & FileAttribute::Directory) && !(attributes & unseen);
}

void dropOnFilesList(MainWindowState& state, Platform& platform, const QStringList& paths) {
    dropOnFilesList(state, platform, paths, realFolderSystem());
}

void dropOnFilesList(MainWindowState& state, Platform& platform, const QStringList& paths,
                     FolderSystem& folderSystem) {
    // A large dropped folder is read half-way at most when the program ends.
    runStoppable(WorkKind::Command, [&] {
        appendDroppedPaths(state.files, platform, paths, folderSystem);
        rebuildResolvedList(state, platform, folderSystem);
    });
}

void dropOnFoldersList(MainWindowState& state, Platform& platform, const QStringList& paths) {
    dropOnFoldersList(state, platform, paths, realFolderSystem());
}

void dropOnFoldersList(MainWindowState& state, Platform& platform, const QStringList& paths,
                       FolderSystem& folderSystem) {
    static const WildcardPattern mp3(QStringLiteral("*.mp3"));
    QStringList folders;
    QStringList files;
    for (const QString& path : paths) {
        if (!path.isEmpty() && folderSystem.isFolder(path))
            folders.append(folderListEntry(path));
        else if (mp3.matches(path.section(u'/', -1)))
            files.append(path);
    }
    state.folders.append(folders);
    state.files.append(files);
    rebuildResolvedList(state, platform, folderSystem);
}

} // namespace sundrask
