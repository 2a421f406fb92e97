#pragma once

#include <QString>

namespace sundrask {

// A song's path as the count hands it to SoX and keys it in the cache: made absolute against
// the current folder, so SoX can never read it as an option ("-...") or a command ("|...").
QString absoluteSongPath(const QString& path);

} // namespace sundrask
