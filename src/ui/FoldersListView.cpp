#include "ui/FoldersListView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace sundrask {

FoldersListView::FoldersListView(QWidget* parent) : FileDropListView(parent) {}

void FoldersListView::mousePressEvent(QMouseEvent* event) {
    // A press on empty space keeps the selection: a double-click there removes the entry that
    // is still shown selected.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    FileDropListView::mousePressEvent(event);
}

void FoldersListView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit removeRequested(selectedRow());
}

void FoldersListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete) {
        FileDropListView::keyPressEvent(event);
        return;
    }
    event->accept();
    emit removeRequested(selectedRow());
}

} // namespace sundrask
