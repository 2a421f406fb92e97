/*
 * Reads the file as an ICO image and makes that image the pointer, falling back to the arrow when
 * nothing readable is there.
 */
#include "ui/DragPicture.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace sundrask {

QCursor loadDragPicture(const QString& path) {
    QImageReader reader(path, "ico");
    const QImage picture = reader.read();
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(picture));
}

} // namespace sundrask
