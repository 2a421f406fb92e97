#include "ui/HoverPointerFilter.h"

#include "collection/HoverPointer.h"

#include <QMouseEvent>
#include <QWidget>

namespace sundrask {

HoverPointerFilter::HoverPointerFilter(MainWindowState& state, QObject* parent)
    : QObject(parent), m_state(state) {}

void HoverPointerFilter::watch(QWidget* widget, WindowPointer pointer) {
    m_pointers.insert(widget, pointer);
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) { m_pointers.remove(gone); });
}

bool HoverPointerFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto found = m_pointers.constFind(watched);
    if (found == m_pointers.constEnd())
        return false;
    // A move a child left unhandled travels on to its parent; only a move over the watched
    // widget's own surface counts for it.
    const auto* widget = static_cast<QWidget*>(watched);
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (!widget->childAt(position))
        applyHoverPointer(m_state, *found);
    return false;
}

} // namespace sundrask
