#include "collection/DroppedLocalFiles.h"

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

namespace sundrask {

namespace {
// A file URL may name its machine ("file://localhost/..."). One naming another machine is not
// a file here: read as a path it would become "//host/..." and name a file of this machine
// that has nothing to do with the one dropped.
bool namesThisMachine(const QUrl& url) {
    const QString host = url.host();
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The lines of a text/uri-list, each a URL, except the comment lines, which start with "#" and
// which Qt's own reading would take for URLs.
QList<QUrl> listedUrls(const QMimeData& data) {
    const QString list = QString::fromUtf8(data.data(QStringLiteral("text/uri-list")));
    QList<QUrl> urls;
    for (const QStringView line : QStringView(list).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
            urls.append(QUrl(trimmed.toString()));
    }
    return urls;
}
} // namespace

QStringList droppedLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = listedUrls(*data);
    if (urls.isEmpty())
        return {};
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile() || !namesThisMachine(url))
            return {};
        // A path that does not start at the root ("file:a.mp3") would be read from wherever
        // the program happens to run.
        const QString path = url.path(QUrl::FullyDecoded);
        if (!path.startsWith(u'/'))
            return {};
        paths.append(path);
    }
    return paths;
}

} // namespace sundrask
