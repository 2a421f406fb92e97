#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// The batch file holds one line per group of songs (SongGroups.h). Each line runs SoX once over
// its songs, each song followed by the mark (GroupOutput.h), between two lines of its own:
//
//     g <line>               the group of the batch line numbered <line> begins
//     <what SoX printed>     a figure and the mark's figure per song, the mark's alone per failure
//     e <line> <status>      SoX's exit status; the group is over
//
// Nothing else reaches the result file, and never a path: SoX in information mode with "-D"
// prints only figures on its standard output; its messages, which name files, go to its
// standard error, which nobody keeps. Every path is single-quoted and absolute.
//
// Several interpreters run the batch at once (BatchInterpreters.h), each with its standard output
// in a result file of its own, so the groups' outputs never mix, however long. Each line runs only
// in its interpreter's share: wrapped in a guard, it runs when its line number modulo the first
// argument the batch was run with ($1) equals the second ($2). Run without arguments (as
// "sh soxbat.sh"), $1 stands for 1 and $2 for 0, so every line runs: the batch file alone is
// still the whole measurement, printed on its standard output.

// The text as one word for /bin/sh that nothing inside it can change: single quotes, with
// each "'" written as '\''. A text holding a NUL cannot be one word: a Failure is thrown.
QString shellQuoted(const QString& text);

// The batch line numbered `line` (1, 2, ...): the tool in information mode with the duration
// option over the songs, each followed by the mark, framed by the group's two lines. The song
// paths must be absolute. Ends with "\n".
QString groupBatchLine(qsizetype line, const QString& toolPath, const QStringList& songPaths,
                       const QString& markPath);

} // namespace sundrask
