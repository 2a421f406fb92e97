#pragma once

#include <QList>
#include <QStringList>

namespace sundrask {

// How the songs of a measurement are gathered into groups, each measured by one SoX start.
// Nearly all of a lone song's time is SoX starting up (it loads every format library), so a
// group takes up to MostSongsPerStart songs (GroupOutput.h) and at most MostGroupPathBytes of
// paths, keeping the batch line far below the system's limit on a command's arguments. A song
// whose name SoX reads as a playlist (".m3u", ".pls") is measured alone: it can print any number
// of lines. Fewer songs than would fill a group for every interpreter are spread evenly, so every
// core has work.
inline constexpr qsizetype MostGroupPathBytes = 64 * 1024;

// The groups, as indexes into `paths`, in order; every index appears exactly once.
QList<QList<qsizetype>> planSongGroups(const QStringList& paths, int interpreters);

// The name is one SoX reads as a playlist rather than a sound file.
bool isPlaylistName(const QString& path);

} // namespace sundrask
