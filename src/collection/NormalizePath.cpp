#include "collection/NormalizePath.h"

namespace sundrask {

QString normalizePath(const QString& path) {
    if (!path.startsWith(u'/')) {
        QString collapsed = path;
        return collapsed.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
    qsizetype restStart = 0;
    while (restStart < path.size() && path.at(restStart) == u'/')
        ++restStart;
    QString rest = path.mid(restStart);
    return u'/' + rest.replace(QStringLiteral("//"), QStringLiteral("/"));
}

} // namespace sundrask
