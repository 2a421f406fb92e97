#pragma once

#include <QString>

// Collapses doubled separators the way paths are joined here: every "//" becomes "/",
// scanning left to right without looking at replaced text again (so "///" inside a path
// becomes "//"), and a leading run of "/" becomes one "/".
QString NormalizePath(const QString& path);
