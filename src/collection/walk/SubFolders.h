#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// The names of the immediate sub-folders of `folder`, sorted by name ignoring case: real
// folders and links to folders. A link that leads back to `folder` itself or to one of the
// folders its path passes through is left out, so a link loop cannot be walked round and round;
// every other link to a folder is kept, and broken links are not folders. Throws a
// FileSystemFailure when the folder cannot be listed. Lets window events run every few
// milliseconds (letEventsRun()), so a folder of hundreds of thousands of entries does not hold
// the window up.
QStringList listSubFolders(const QString& folder);

} // namespace sundrask
