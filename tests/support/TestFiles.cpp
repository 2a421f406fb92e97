/*
 * Writes or reads a whole file through a QFile that closes itself when it goes out of scope.
 */
#include "support/TestFiles.h"

#include <QFile>

namespace sundrask {

bool writeWholeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // WriteOnly truncates an existing file; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace sundrask
