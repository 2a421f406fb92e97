#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sundrask {

// What one SoX start over a group of songs printed. In the batch, each song of a group is
// followed by the mark, a file whose figure is MarkFigure, so each song leaves either
// "<figure>" and the mark's line, or, when SoX could not open it, the mark's line alone.
inline constexpr char MarkFigure[] = "0.000001";

// The most songs one SoX start measures. Its exit status is the number of files it could not
// open or close, taken modulo 256 by exit(): below 128 it is exact and never looks like a
// signal's.
inline constexpr qsizetype MostSongsPerStart = 100;

struct GroupOutput {
    QStringList lines;         // SoX's standard output, line by line
    std::optional<int> status; // SoX's exit status; none when the group's end line never came
};

// Each song's figure in the group's order (none for a song SoX could not open), when the output
// accounts for every one of the `songCount` songs; nothing when it does not (SoX was stopped or
// crashed, could not close a song, or printed the mark's figure for a song while failing on
// another): such a group is measured again in smaller groups.
std::optional<QList<std::optional<double>>> figuresOfGroup(const GroupOutput& output,
                                                           qsizetype songCount);

// Reads the lines of a result file: "g <line>" opens the output of the batch line of that
// number, "e <line> <status>" closes it, every line between belongs to it. Lines outside any
// group, and a group opened again, are left out (the later one counts).
void readGroupOutputs(const QStringList& fileLines, QHash<qsizetype, GroupOutput>& outputs);

} // namespace sundrask
