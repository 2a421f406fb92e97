#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace sundrask {

// A cheap stand-in for a file's content where its time stamps cannot tell a rewrite: a hash of
// the file's size, its first block (the ID3v2 tag's header and usually all its text frames),
// the block where the audio begins behind a longer tag (the first frames and any Xing/Info or
// VBRI header), and its last block (the ID3v1 and APE tags and the audio's end). A song
// rewritten into another of the same size differs in at least one of them.
constexpr qint64 FingerprintBlockBytes = 16 * 1024;

// Reads up to `length` bytes at `offset`; none when the read fails.
using ReadRange = std::function<std::optional<QByteArray>(qint64 offset, qint64 length)>;

// The fingerprint of a file of `size` bytes read through `read`; none when a read fails or the
// file proves shorter than `size` (it is changing).
std::optional<QByteArray> contentFingerprint(qint64 size, const ReadRange& read);

// The fingerprint of an open file (read with pread, so its offset is not moved).
std::optional<QByteArray> contentFingerprintOfFile(int descriptor, qint64 size);

// The fingerprint of bytes held in memory (the fuzz target and tests feed it).
QByteArray contentFingerprintOfBytes(const QByteArray& content);

} // namespace sundrask
