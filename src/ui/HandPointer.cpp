#include "ui/HandPointer.h"

#include "base/ErrorTrap.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace sundrask {

namespace {

// A cursor file starts with a 6-byte directory header (reserved 0, type 2, image count) and
// then one 16-byte entry per image, whose bytes 4..7 hold the hot spot. Qt's reader gives the
// picture but not the hot spot.
QPoint hotSpotOf(const QByteArray& bytes, QSize imageSize) {
    if (bytes.size() < 6 + 16)
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint16>(data + 2) != 2)
        return {};
    const QPoint hotSpot(qFromLittleEndian<quint16>(data + 6 + 4),
                         qFromLittleEndian<quint16>(data + 6 + 6));
    if (hotSpot.x() >= imageSize.width() || hotSpot.y() >= imageSize.height())
        return {};
    return hotSpot;
}

} // namespace

QCursor loadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(file.errorString());
    QByteArray bytes = file.readAll();
    file.close();

    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        throw Failure(reader.errorString());
    const QPoint hotSpot = hotSpotOf(bytes, image.size());
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

} // namespace sundrask
