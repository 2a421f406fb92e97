#pragma once

#include <QString>

namespace sundrask {

// Collapses doubled separators the way paths are joined here: every "//" becomes "/",
// scanning left to right without looking at replaced text again (so "///" inside a path
// becomes "//"), and a leading run of "/" becomes one "/".
QString normalizePath(const QString& path);

// A folder as the folders list holds it: normalised, with one "/" at its end however it was
// written.
QString folderListEntry(QString folder);

} // namespace sundrask
