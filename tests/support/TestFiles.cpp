#include "support/TestFiles.h"

#include <QFile>

namespace sundrask {

bool writeWholeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace sundrask
