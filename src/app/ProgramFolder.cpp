/*
 * Returns the folder of the program file, unless a test has set a non-empty override. Setting an
 * empty string brings back the real folder.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>

namespace sundrask {

namespace {
QString& overriddenFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString programFolder() {
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolderForTesting(const QString& folder) {
    overriddenFolder() = folder;
}

} // namespace sundrask
