#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// The batch is run by several /bin/sh interpreters side by side, one per core the program may
// use, so every core measures songs. All of them read the same batch file; each line carries a
// guard (BatchLine.h) so that interpreter k of K runs only the lines whose position p has p % K ==
// k. The shares interleave, so songs of different lengths spread evenly, and together they cover
// every line exactly once, whatever the file names hold: the shell itself parses the lines, never a
// split of the file by physical lines.

// The most interpreters a batch is ever run by: more than this many SoX starting at once only
// compete for the same cores and disks.
inline constexpr int MostBatchInterpreters = 32;

// How many cores this process may run on (its CPU affinity); at least 1.
int usableCores();

// How many interpreters run a batch of this many lines: the requested number when it is 1 or
// more, else one per usable core; never more than MostBatchInterpreters nor than the lines,
// and at least 1.
int batchInterpreterCount(int requested, qsizetype lineCount);

// The command that runs the batch with that many interpreters (at least one), to be started in
// a process group of its own (ProcessGroup.h). They are started in the background by one parent
// shell that waits for all of them, so whoever runs the command still waits for one process, and
// killing its process group ends the parent, every interpreter and every SoX they started. A
// watchdog in that group does so by itself when the program ends without ending the run.
// Interpreter k writes what its lines print into its own result file,
// batchResultPath(resultPrefix, k), created afresh, so no two interpreters ever write to the same
// file.
struct BatchCommand {
    QString program;
    QStringList arguments;
};
BatchCommand batchRunCommand(const QString& batchPath, int interpreters,
                             const QString& resultPrefix);

// The result file of interpreter k (0, 1, ...): the prefix, k and ".txt".
QString batchResultPath(const QString& resultPrefix, int interpreter);

} // namespace sundrask
