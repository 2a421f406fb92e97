#include "collection/OpenDialogSelection.h"

#include "collection/NormalizePath.h"

namespace sundrask {

namespace {
qsizetype commonPrefixLength(const QString& a, const QString& b) {
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype length = 0;
    while (length < limit && a.at(length) == b.at(length))
        ++length;
    return length;
}
} // namespace

qsizetype OpenDialogSelection::resultTextLength() const {
    qsizetype length = folder.size();
    for (const QString& name : names)
        length += 1 + name.size();
    return length;
}

QStringList OpenDialogSelection::paths() const {
    if (isSingleFile())
        return {folder};
    // The folder has no trailing "/" except for the root, whose doubled separator
    // normalizePath collapses. Paths that share no folder at all keep their own text.
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(normalizePath(folder.isEmpty() ? name : folder + u'/' + name));
    return paths;
}

OpenDialogSelection splitOpenDialogSelection(const QStringList& chosen) {
    if (chosen.size() == 1)
        return {chosen.first(), {}};

    qsizetype shared = chosen.first().size();
    for (const QString& path : chosen)
        shared = std::min(shared, commonPrefixLength(chosen.first(), path));
    // The shared folder ends at the last separator of the shared beginning.
    const qsizetype slash = shared > 0 ? chosen.first().lastIndexOf(u'/', shared - 1) : -1;
    OpenDialogSelection selection;
    if (slash == 0)
        selection.folder = QStringLiteral("/");
    else if (slash > 0)
        selection.folder = chosen.first().left(slash);
    for (const QString& path : chosen)
        selection.names.append(path.mid(slash + 1));
    return selection;
}

} // namespace sundrask
