#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sundrask {

// The names of the immediate sub-folders of `folder`, sorted by name ignoring case: real
// folders and links to folders. A link that leads back to `folder` itself or to one of the
// folders its path passes through is left out, so a link loop cannot be walked round and round;
// every other link to a folder is kept, and broken links are not folders. Throws a
// FileSystemFailure when the folder cannot be listed. Lets window events run every few
// milliseconds (letEventsRun()), so a folder of hundreds of thousands of entries does not hold
// the window up. A sub-folder whose name is not valid UTF-8 cannot be named by text again: it is
// not among the names, and its name's bytes go to `undecodable` when one is given.
QStringList listSubFolders(const QString& folder, QList<QByteArray>* undecodable = nullptr);

} // namespace sundrask
