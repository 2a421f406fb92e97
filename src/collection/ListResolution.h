#pragma once

#include "base/RepeatedListing.h"
#include "base/UnusablePath.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace sundrask {

class FolderSystem;
class MainWindowState;
class Platform;

// The songs the two lists the user builds make up: each song once, at its first listing, the
// listings that named a song already taken, and the files and folders the walk of the folders
// found but could not take (a name not valid UTF-8, a path too long to open), in walk order.
struct ResolvedSongs {
    QStringList songs;
    QList<RepeatedListing> repeatedListings;
    QList<UnusablePath> leftOut;
};

// Resolves the files list and the folders list: every files-list entry as it is written, then
// for each folders-list entry in order the "*.mp3" files of that folder and of every folder
// below it, in walk order, or the entry itself where it names an MP3 file instead of a folder
// (earlier versions put dropped files there). Entries that name neither give nothing. Each file
// on disk is taken once, at its first listing: listings that reach the same file (device and
// inode, links followed) are one song however they are spelt, and every further one counts as a
// repeat. A files-list entry that reaches no file is taken once per text. Failures show the
// error box of the rebuild and the resolution goes on; pending window events run every few
// milliseconds, and the resolution stops there when the work it runs in must stop.
// Receives the songs a resolution has taken, in order, a batch at a time, each batch before the
// resolution lets window events run.
using SongsTaken = std::function<void(const QStringList& songs)>;

ResolvedSongs resolveLists(const QStringList& files, const QStringList& folders, Platform& platform,
                           FolderSystem& folderSystem, const SongsTaken& taken = {});

// Rebuilds the resolved list (and its repeated listings and paths left out) from the two lists as
// they stand. The window shows the busy pointer while it runs. A newer rebuild overtakes it.
void rebuildResolvedList(MainWindowState& state, Platform& platform);
void rebuildResolvedList(MainWindowState& state, Platform& platform, FolderSystem& folderSystem);

// The same rebuild, run from the event loop as soon as it runs, so that what is being done now
// (showing the window) comes first; until it has run, the rebuild counts as under way
// (rebuildUnderWay()). Nothing runs when the state is gone first. The platform must outlive the
// state.
void rebuildResolvedListSoon(MainWindowState& state, Platform& platform);

} // namespace sundrask
