/*
 * Applies the optional skin. When the sheet file exists and is not hidden, the window and frame
 * take the button-face colour and the file's text becomes the window's style sheet. Without the
 * file nothing changes.
 */
#include "ui/WindowLook.h"

#include "base/ErrorTrap.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPalette>
#include <QWidget>

namespace sundrask {

void applySkin(QWidget* window, QGroupBox* frame, const QString& programFolder) {
    const QFileInfo skin(programFolder + QStringLiteral("/x/o.cjs"));
    if (!skin.isFile() || skin.isHidden())
        return;

    // The colour is read once from the window, before either palette is changed.
    const QColor buttonFace = window->palette().color(QPalette::Button);
    for (QWidget* widget : {window, static_cast<QWidget*>(frame)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }

    QFile file(skin.filePath());
    // A file that exists but cannot be opened throws Failure after the palettes were already
    // changed.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure(file.errorString());
    window->setStyleSheet(QString::fromUtf8(file.readAll()));
}

} // namespace sundrask
