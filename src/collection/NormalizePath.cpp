/*
 * Collapses doubled separators in paths and shapes folders-list entries.
 */
#include "collection/NormalizePath.h"

namespace sundrask {

QString normalizePath(const QString& path) {
    if (!path.startsWith(u'/')) {
        QString collapsed = path;
        return collapsed.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
    // For example, "///a//b" skips to "a//b" and returns "/a/b".
    qsizetype restStart = 0;
    while (restStart < path.size() && path.at(restStart) == u'/')
        ++restStart;
    QString rest = path.mid(restStart);
    return u'/' + rest.replace(QStringLiteral("//"), QStringLiteral("/"));
}

QString folderListEntry(QString folder) {
    // Trailing slashes go first so exactly one is added back; "/" becomes "" and returns as "/".
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return normalizePath(folder + u'/');
}

} // namespace sundrask
