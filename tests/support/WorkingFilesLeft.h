#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// What the counts left in the temporary folder: its entries, with each of the user's folders
// there (which stay once made) replaced by the entries it holds, as "<folder>/<entry>". Empty
// when no working file is left.
QStringList workingFilesLeftIn(const QString& temporaryFolder);

} // namespace sundrask
