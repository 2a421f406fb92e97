#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sundrask {

// ID3v2 tags written byte by byte, so tests can give songs exactly the tags found in real
// collections (ID3v2.2, 2.3 and 2.4, the unsynchronisation scheme) whatever a tag library
// would write.

struct Id3v2Frame {
    QByteArray id; // four letters ("TLEN"), three in ID3v2.2 ("TLE")
    QByteArray body;
};

// The body of a text frame (TLEN, TIT2, ...) holding ISO-8859-1 text.
QByteArray id3v2TextBody(const QByteArray& text);

// A frame to put ahead of the length frame whose body holds bytes that look like the start of
// MPEG frames (0xFF then 0xE0 or more), and a zero after 0xFF: unsynchronisation changes it, and
// at 300 bytes its size reads differently as a syncsafe number. A private frame, or in ID3v2.2
// a comment.
Id3v2Frame id3v2BinaryFrame(int version);

// A whole tag of the given version (2, 3 or 4) holding the frames in order, then `padding`
// zero bytes. Sizes are written as the version wants them: the tag's always syncsafe, the
// frames' syncsafe in 2.4 only. When unsynchronised, the tag's flag is set and the scheme
// applied: to everything after the tag header in 2.2 and 2.3, to each frame's body (with the
// frame's own flag) in 2.4.
QByteArray id3v2Tag(int version, const QList<Id3v2Frame>& frames, bool unsynchronised = false,
                    int padding = 0);

// Writes `target` as the tag followed by every byte of `source`; false on failure.
bool writeTaggedSong(const QString& source, const QString& target, const QByteArray& tag);

} // namespace sundrask
