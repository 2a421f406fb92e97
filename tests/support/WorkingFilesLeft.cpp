/*
 * Lists what is left in a temporary folder, looking one level into each of the user's folders
 * found there, so a test can check that a command left no working file behind.
 */
#include "support/WorkingFilesLeft.h"

#include "base/UserPrivateFolder.h"

#include <QDir>
#include <QFileInfo>

namespace sundrask {

QStringList workingFilesLeftIn(const QString& temporaryFolder) {
    constexpr auto everything =
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // These are compared with paths built as temporaryFolder + "/" + entry, so an entry counts as
    // a user folder only when it appears in that same form.
    const QStringList userFolders = userFoldersInTemporaryFolder(temporaryFolder);
    QStringList left;
    for (const QString& entry : QDir(temporaryFolder).entryList(everything)) {
        const QString path = temporaryFolder + u'/' + entry;
        if (!userFolders.contains(path)) {
            left << entry;
            continue;
        }
        // The user folder itself is not reported, only its entries, each as "<folder>/<entry>".
        for (const QString& inner : QDir(path).entryList(everything))
            left << entry + u'/' + inner;
    }
    return left;
}

} // namespace sundrask
