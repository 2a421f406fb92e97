/*
 * Turns a path into file-system bytes with QFile::encodeName, refusing empty or NUL-holding paths,
 * and checks byte lengths against PATH_MAX.
 */
#include "base/NativePath.h"

#include <QFile>

#include <climits>

namespace sundrask {

std::optional<QByteArray> nativePath(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return std::nullopt;
    return QFile::encodeName(path);
}

bool fitsPathLimit(qsizetype nativeLength) {
    return nativeLength < PATH_MAX;
}

} // namespace sundrask
