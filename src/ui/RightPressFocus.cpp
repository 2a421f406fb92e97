/*
 * A right press on the watched area gives the target the focus; the event always continues. The
 * filter is parented to the target and dies with it.
 */
#include "ui/RightPressFocus.h"

#include <QMouseEvent>
#include <QWidget>

namespace sundrask {

RightPressFocus::RightPressFocus(QWidget* target, QWidget* mouseArea)
    : QObject(target), m_target(target) {
    mouseArea->installEventFilter(this);
}

bool RightPressFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        m_target->setFocus(Qt::MouseFocusReason);
    return QObject::eventFilter(watched, event);
}

} // namespace sundrask
