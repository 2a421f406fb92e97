#pragma once

#include <QString>

namespace sundrask {

// A folder name the walk refuses: it holds a control character (below 32 or from 127 to 159),
// a "?", or bytes that are not valid UTF-8 (decoded as U+FFFD). An empty name is safe.
bool hasUnsafeChars(const QString& name);

} // namespace sundrask
