#pragma once

#include <QObject>

class QWidget;

namespace sundrask {

// Gives a widget the keyboard focus when the right mouse button is pressed on it (or on the
// part of it that receives the mouse, such as a text box's viewport). The press itself is
// passed on untouched, so the widget keeps its own handling of it, context menu included.
class RightPressFocus : public QObject {
    Q_OBJECT
public:
    // Watches mouseArea (target itself or one of its children) and focuses target; the
    // filter belongs to target.
    RightPressFocus(QWidget* target, QWidget* mouseArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
};

} // namespace sundrask
