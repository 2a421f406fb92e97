#pragma once

#include <QString>

#include <optional>

namespace sundrask {

// The batch file holds one line per song. Each line appends exactly one result line to the
// duration file, naming the song by its position in the list, never by its path:
//
//     <position> <what SoX printed>      the song was measured, e.g. "12 215.484082"
//     <position> failed                  SoX could not measure it (or it was not handed to SoX)
//
// Several interpreters run the batch at once (BatchInterpreters.h), all appending to the one
// duration file, yet no result line can interleave with another or be lost: each is appended by
// one printf of /bin/sh (dash) to a descriptor opened with O_APPEND ("... >> file"), and dash
// hands a printf's output to the system in one write() as long as it fits its 8 KiB output
// buffer; what SoX printed is cut to 64 bytes, so a result line is at most 86 bytes. For a
// descriptor opened with O_APPEND the kernel moves to the end of the file and writes those
// bytes as one step, under the file's lock, for every writer on this machine (local file
// systems and NFS alike; only writers on other machines could race on NFS). readResultLines
// (SongResults.h) reads the lines back in whatever order they came.
//
// Each line runs only in its interpreter's share: wrapped in a guard, it runs when its share
// number modulo the first argument the batch was run with ($1) equals the second ($2). The share
// number is the song's position unless given; the count gives each line's number in the batch,
// so a batch of only some of the songs (the others remembered) still spreads evenly. Run
// without arguments (as "sh soxbat.sh", or one line as "sh -c"), $1 stands for 1 and $2 for 0,
// so every line runs: the batch file alone is still the whole count.

// The word a result line holds instead of a duration.
inline constexpr char FailedResultWord[] = "failed";

// The text as one word for /bin/sh that nothing inside it can change: single quotes, with
// each "'" written as '\''. A text holding a NUL cannot be one word: a Failure is thrown.
QString shellQuoted(const QString& text);

// The batch line that measures the song at the position (1 to N) in the list: the tool in
// information mode with the duration option; when it succeeds, "<position> <its output>" is
// appended to the duration file, otherwise "<position> failed". Every path is quoted; the
// song's path is made absolute first. Guarded by its share; ends with "\n".
QString batchLine(qsizetype position, const QString& toolPath, const QString& songPath,
                  const QString& durationPath, std::optional<qsizetype> share = std::nullopt);

// The line that stands for a song that is not a regular file (a pipe, a device, a folder, a
// vanished file): it runs nothing, so the batch cannot block opening it, and only appends
// "<position> failed" to the duration file. Guarded by its share; ends with "\n".
QString skippedBatchLine(qsizetype position, const QString& durationPath,
                         std::optional<qsizetype> share = std::nullopt);

} // namespace sundrask
