#pragma once

#include <QCursor>
#include <QString>

namespace sundrask {

// Loads a Windows cursor file (.cur) as a mouse pointer, with the hot spot the file gives.
// Throws Failure when the file cannot be read or holds no image.
QCursor loadCursorFile(const QString& path);

} // namespace sundrask
