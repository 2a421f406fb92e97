/*
 * Keeps absolute paths as given; resolves relative ones against the current folder via QFileInfo.
 */
#include "counting/AbsoluteSongPath.h"

#include <QFileInfo>

namespace sundrask {

QString absoluteSongPath(const QString& path) {
    if (path.startsWith(u'/'))
        return path;
    return QFileInfo(path).absoluteFilePath();
}

} // namespace sundrask
