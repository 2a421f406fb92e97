#include "base/NativePath.h"

#include <QFile>

#include <climits>

std::optional<QByteArray> NativePath(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return std::nullopt;
    return QFile::encodeName(path);
}

bool FitsPathLimit(qsizetype nativeLength) {
    return nativeLength < PATH_MAX;
}
