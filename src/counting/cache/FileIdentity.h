#pragma once

#include "counting/cache/ChangeTimeTrust.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace sundrask {

// What tells one content of a file from another without reading it all: where it lives
// (device, inode), its size, and its modification and status-change times to the nanosecond.
// Setting the modification time back cannot hide a change where the file system keeps a
// status-change time of its own: any write or utimensat moves it to now. Where it does not
// (ChangeTimeTrust.h), the identity also holds a fingerprint of the content.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    // ContentFingerprint.h; empty on a file system whose status-change times tell a rewrite.
    QByteArray fingerprint;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Takes the identities of files, asking each device's file system once whether its
// status-change times can be trusted (one reader for one count).
class FileIdentityReader {
public:
    // The identity of the file a path names. Symbolic links are followed: SoX measures what the
    // link points to, so that is the content to recognise, and a link pointed at another file
    // gives another identity. None when the file cannot be examined (gone, no access, a path
    // holding NUL, which the system would read cut short), and on a file system that needs a
    // fingerprint, when the file cannot be read for one.
    std::optional<FileIdentity> take(const QString& path);

private:
    ChangeTimeTrust m_trust;
};

// The same, with a reader of its own.
std::optional<FileIdentity> takeFileIdentity(const QString& path);

} // namespace sundrask
