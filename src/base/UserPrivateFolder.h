#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// Where the program keeps what no other user may see or touch: the count's working folders and
// the single window's socket. Never a fixed name in a folder others can write, for whoever takes
// such a name first would keep the user out for good.

// The temporary folder, read anew at every use: TEMP when set, else TMPDIR, else /tmp, as an
// absolute path without a trailing "/".
QString temporaryFolder();

// $XDG_RUNTIME_DIR/sundrask, made with mode 0700 when missing, when XDG_RUNTIME_DIR names a
// private folder (the session's own, which only the user can write) and that sub-folder is
// private too; otherwise empty.
QString userRuntimeFolder();

// The user's folders in the temporary folder, sorted by name: the entries named
// "sundrask-<uid>-" and six more characters that are real folders owned by the user with mode
// 0700. Anything else of such a name (someone else's folder, a link, a file) is passed over.
QStringList userFoldersInTemporaryFolder(const QString& temporary = temporaryFolder());

// The first of the user's folders in the temporary folder, or a new one made with mkdtemp when
// there is none. Counts never remove it, so every later start finds the same one again. A name
// someone else took is passed over, never a reason to fail: a Failure only when nothing can be
// made in the temporary folder.
QString userFolderInTemporaryFolder(const QString& temporary = temporaryFolder());

// The user's private folder: userRuntimeFolder() when there is one, else
// userFolderInTemporaryFolder().
QString userPrivateFolder();

} // namespace sundrask
