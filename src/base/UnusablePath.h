#pragma once

#include <QByteArray>

namespace sundrask {

// A file or folder a folder walk found but could not take: the program keeps every path as
// text and opens it by that text, so a name that does not survive the trip to text and back,
// or a whole path too long for an open, leaves the song (or every song of the folder) out.
struct UnusablePath {
    enum class Reason { NameNotUtf8, PathTooLong };
    QByteArray path; // the path's exact bytes
    Reason reason;
    friend bool operator==(const UnusablePath&, const UnusablePath&) = default;
};

} // namespace sundrask
