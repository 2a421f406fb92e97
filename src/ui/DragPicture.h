#pragma once

#include <QCursor>
#include <QString>

namespace sundrask {

// The pointer shown while an entry's text is carried through the files list: the picture of
// the icon file at `path` ("drag.ico" beside the program), its hot spot in the middle as with
// every icon used as a pointer. The plain arrow when the file is missing or unreadable.
QCursor loadDragPicture(const QString& path);

} // namespace sundrask
