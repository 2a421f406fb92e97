#pragma once

#include <QString>

namespace sundrask {

// A listing that reached a song an earlier listing of the two lists had already reached: the
// path it reached the song by, and the path the song is counted as.
struct RepeatedListing {
    QString path;
    QString countedAs;
    friend bool operator==(const RepeatedListing&, const RepeatedListing&) = default;
};

} // namespace sundrask
