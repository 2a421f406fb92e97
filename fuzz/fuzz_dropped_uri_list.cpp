// A text/uri-list dropped from another program: any bytes give either nothing or one path per
// file URL, and every path names a file on this machine from its root.
#include "FuzzInput.h"

#include "collection/DroppedLocalFiles.h"

#include <QMimeData>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QMimeData dropped;
    dropped.setData(QStringLiteral("text/uri-list"),
                    QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QStringList paths = droppedLocalFiles(&dropped);

    FUZZ_CHECK(paths.size() <= qsizetype(size));
    for (const QString& path : paths)
        FUZZ_CHECK(path.startsWith(u'/'));
    return 0;
}
