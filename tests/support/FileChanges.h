#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// Changes to a file that leave its size and modification time as they were, so that only its
// status-change time (and, for a replacement, its inode) tells the new content from the old.
// Each waits first until the kernel's file clock has passed the file's status-change time, so
// the change is sure to move it. False when any part failed or the outcome is not as promised.

// Writes the content over the file in place (same inode); the content must be the file's size.
bool rewriteWithOldTime(const QString& path, const QByteArray& content);

// Puts a new file with the content (of the old one's size) in the file's place by renaming.
bool replaceWithOldTime(const QString& path, const QByteArray& content);

} // namespace sundrask
