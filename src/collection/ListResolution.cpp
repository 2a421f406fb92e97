#include "collection/ListResolution.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/StoppableWork.h"
#include "collection/walk/FolderSystem.h"
#include "collection/walk/FolderWalk.h"
#include "collection/walk/WorkListFiles.h"

#include <QTimer>

#include <memory>

namespace sundrask {

void rebuildResolvedList(MainWindowState& state, Platform& platform) {
    rebuildResolvedList(state, platform, realFolderSystem());
}

void rebuildResolvedListSoon(MainWindowState& state, Platform& platform) {
    // Owned by the timer's context object, so a state destroyed first takes the promise along.
    auto* context = new QObject(&state);
    auto promise = std::make_shared<RebuildPromise>();
    QObject::connect(context, &QObject::destroyed, [promise] { promise->keep(); });
    QTimer::singleShot(0, context, [context, promise, &state, &platform] {
        promise->keep();
        context->deleteLater();
        rebuildResolvedList(state, platform);
    });
}

void rebuildResolvedList(MainWindowState& state, Platform& platform, FolderSystem& folderSystem) {
    // A rebuild that a newer one overtakes stops at its next yield and leaves the resolved list
    // and the pointer to the newer one, so that the list ends as the resolution of the lists
    // as they stand once the last rebuild is done, never as two rebuilds' files on top of each
    // other.
    runStoppable(WorkKind::Rebuild, [&] {
        ErrorTrap trap(platform, ErrorLocation::ResolvedListRebuild);
        trap.step(100, [&] { state.setPointer(WindowPointer::Hourglass); });
        trap.step(102, [&] { state.resolved.clear(); });

        if (!state.files.isEmpty()) {
            // The files list as it is, in one batch.
            trap.step(108, [&] { state.resolved.append(state.files.texts()); });
        }

        if (!state.folders.isEmpty()) {
            QStringList extensions;
            trap.step(114, [&] { extensions = QStringLiteral("mp3").split(u';'); });
            WorkListFileScan scan;
            scan.patterns.clear();
            for (const QString& extension : std::as_const(extensions)) {
                if (!extension.trimmed().isEmpty())
                    scan.patterns.append(QStringLiteral("*.") + extension);
            }
            const PathBatchSink appendResolved = [&](const QStringList& paths) {
                state.resolved.append(paths);
            };

            // Other handlers may change the folders list while the walk lets events run,
            // so the bound is read again for every entry.
            for (qsizetype i = 0; i < state.folders.count(); ++i) {
                QString folder;
                trap.step(118, [&] { folder = state.folders.at(i); });
                bool isFolder = false;
                trap.step(120,
                          [&] { isFolder = !folder.isEmpty() && folderSystem.isFolder(folder); });
                if (!isFolder)
                    continue;
                QStringList workList;
                trap.step(122, [&] { workList = QStringList{folder + u'/'}; });
                trap.step(124, [&] { walkSubFolders(workList, true, platform, folderSystem); });
                collectWorkListFiles(workList, scan, trap, folderSystem, appendResolved);
            }
        }

        trap.step(150, [&] { state.setPointer(WindowPointer::Default); });
    });
}

} // namespace sundrask
