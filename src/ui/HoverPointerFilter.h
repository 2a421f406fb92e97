#pragma once

#include "base/MainWindowState.h"

#include <QHash>
#include <QObject>

class QWidget;

namespace sundrask {

// Sets the window pointer as the mouse moves over the window's parts: the hand over the
// buttons, the default pointer over the background, the frame and the lists; never while the
// window is busy.
class HoverPointerFilter : public QObject {
    Q_OBJECT
public:
    HoverPointerFilter(MainWindowState& state, QObject* parent);

    // Moves over `widget` (tracked with no button pressed too) set `pointer`.
    void watch(QWidget* widget, WindowPointer pointer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindowState& m_state;
    QHash<QObject*, WindowPointer> m_pointers;
};

} // namespace sundrask
