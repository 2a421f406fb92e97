#include "collection/ListResolution.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/PeriodicYield.h"
#include "base/StoppableWork.h"
#include "collection/walk/FileOnDisk.h"
#include "collection/walk/FolderSystem.h"
#include "collection/walk/FolderWalk.h"
#include "collection/walk/WildcardPattern.h"
#include "collection/walk/WorkListFiles.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace sundrask {

namespace {
// Takes songs in listing order, each file on disk once, and hands the songs taken on in batches.
class SongsOnce {
public:
    explicit SongsOnce(const SongsTaken& taken) : m_taken(taken) {}

    void add(const QString& path, const std::optional<FileOnDisk>& file) {
        const std::optional<QString> countedAs =
            file ? takenBefore(m_files, *file, path) : takenBefore(m_unreached, path, path);
        if (countedAs)
            m_resolved.repeatedListings.append({path, *countedAs});
        else
            m_resolved.songs.append(path);
    }

    // Hands on the songs taken since the last time.
    void handOn() {
        if (m_taken && m_handedOn < m_resolved.songs.size())
            m_taken(m_resolved.songs.mid(std::exchange(m_handedOn, m_resolved.songs.size())));
    }

    ResolvedSongs take() {
        handOn();
        return std::exchange(m_resolved, {});
    }

private:
    // The path `key` was taken as before, or none when it is new (and now taken as `path`).
    template <class Key>
    static std::optional<QString> takenBefore(QHash<Key, QString>& taken, const Key& key,
                                              const QString& path) {
        const qsizetype before = taken.size();
        QString& countedAs = taken[key];
        if (taken.size() != before) {
            countedAs = path;
            return std::nullopt;
        }
        return countedAs;
    }

    const SongsTaken& m_taken;
    QHash<FileOnDisk, QString> m_files;  // each file on disk, and the path it is counted as
    QHash<QString, QString> m_unreached; // files-list texts that reach no file
    ResolvedSongs m_resolved;
    qsizetype m_handedOn = 0;
};

// Earlier versions put the files dropped on the folders list there as entries of their own.
bool namesSongFile(const QString& entry, const QStringList& patterns, FolderSystem& folderSystem) {
    const QString name = entry.mid(entry.lastIndexOf(u'/') + 1);
    return std::any_of(
               patterns.cbegin(), patterns.cend(),
               [&](const QString& pattern) { return WildcardPattern(pattern).matches(name); }) &&
           folderSystem.canOpenFile(entry);
}
} // namespace

ResolvedSongs resolveLists(const QStringList& files, const QStringList& folders, Platform& platform,
                           FolderSystem& folderSystem, const SongsTaken& taken) {
    ErrorTrap trap(platform, ErrorLocation::ResolvedListRebuild);
    SongsOnce songs(taken);

    // The files list as it is written, whether or not its songs are there.
    PeriodicYield yield;
    for (const QString& file : files) {
        if (yield.isDue()) {
            songs.handOn();
            yield.yieldNow();
        }
        trap.step(108, [&] { songs.add(file, fileOnDisk(file)); });
    }

    if (folders.isEmpty())
        return songs.take();
    QStringList extensions;
    trap.step(114, [&] { extensions = QStringLiteral("mp3").split(u';'); });
    WorkListFileScan scan;
    scan.patterns.clear();
    for (const QString& extension : std::as_const(extensions)) {
        if (!extension.trimmed().isEmpty())
            scan.patterns.append(QStringLiteral("*.") + extension);
    }
    scan.withFiles = true;
    QList<UnusablePath> leftOut;
    const FoundFilesSink take = [&](const FoundFiles& found) {
        leftOut.append(found.leftOut);
        for (qsizetype i = 0; i < found.paths.size(); ++i)
            songs.add(found.paths.at(i), found.files.value(i));
        songs.handOn(); // before the walk lets events run
    };

    for (const QString& folder : folders) {
        bool isFolder = false;
        trap.step(120, [&] {
            isFolder = !folder.isEmpty() && folderSystem.isFolder(folder);
            if (!isFolder && namesSongFile(folder, scan.patterns, folderSystem))
                songs.add(folder, fileOnDisk(folder));
        });
        if (!isFolder)
            continue;
        songs.handOn();
        QStringList workList;
        trap.step(122, [&] { workList = QStringList{folder + u'/'}; });
        trap.step(124, [&] { walkSubFolders(workList, true, platform, folderSystem, &leftOut); });
        collectWorkListFiles(workList, scan, trap, folderSystem, take);
    }
    ResolvedSongs resolved = songs.take();
    resolved.leftOut = std::move(leftOut);
    return resolved;
}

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
    // and the pointer to the newer one. It resolves the lists as they stand when it starts:
    // every command that changes them rebuilds afterwards, overtaking this one (all but the
    // reordering of the files list, which leaves the songs' order as the last rebuild made it).
    runStoppable(WorkKind::Rebuild, [&] {
        ErrorTrap trap(platform, ErrorLocation::ResolvedListRebuild);
        trap.step(100, [&] { state.setPointer(WindowPointer::Hourglass); });
        trap.step(102, [&] {
            state.resolved.clear();
            state.repeatedListings.clear();
            state.leftOutPaths.clear();
        });
        // The songs go into the list as they are found, so it fills while the walk runs; an
        // overtaken rebuild stops at a yield, after the newer one has emptied the list.
        const ResolvedSongs resolved =
            resolveLists(state.files.texts(), state.folders.texts(), platform, folderSystem,
                         [&](const QStringList& songs) {
                             trap.step(148, [&] { state.resolved.append(songs); });
                         });
        state.repeatedListings = resolved.repeatedListings;
        state.leftOutPaths = resolved.leftOut;
        trap.step(150, [&] { state.setPointer(WindowPointer::Default); });
    });
}

} // namespace sundrask
