#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace sundrask {

// What tells one content of a file from another without reading it: where it lives (device,
// inode), its size, and its modification and status-change times to the nanosecond. Setting the
// modification time back cannot hide a change: any write or utimensat moves the status-change
// time to now.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file a path names, from one stat call. Symbolic links are followed: SoX
// measures what the link points to, so that is the content to recognise, and a link pointed at
// another file gives another identity. None when the file cannot be examined (gone, no access,
// a path holding NUL, which the system would read cut short).
std::optional<FileIdentity> takeFileIdentity(const QString& path);

} // namespace sundrask
