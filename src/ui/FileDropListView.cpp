#include "ui/FileDropListView.h"

#include "collection/DroppedLocalFiles.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>

namespace sundrask {

namespace {

// The list only reads the dropped paths. Reporting a move back to the source could make it
// delete its own files or entries, so a copy is reported whenever the source allows one.
void acceptAsCopy(QDropEvent* event) {
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else
        event->setDropAction(event->proposedAction());
    event->accept();
}

void refuse(QDropEvent* event) {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void acceptOnlyLocalFiles(QDropEvent* event) {
    if (droppedLocalFiles(event->mimeData()).isEmpty())
        refuse(event);
    else
        acceptAsCopy(event);
}

} // namespace

FileDropListView::FileDropListView(QWidget* parent) : QTreeView(parent) {
    setAcceptDrops(true);
    setDragEnabled(false);
    setDropIndicatorShown(false);
}

int FileDropListView::selectedRow() const {
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FileDropListView::dragEnterEvent(QDragEnterEvent* event) {
    acceptOnlyLocalFiles(event);
}

void FileDropListView::dragMoveEvent(QDragMoveEvent* event) {
    acceptOnlyLocalFiles(event);
}

void FileDropListView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
}

void FileDropListView::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedLocalFiles(event->mimeData());
    if (paths.isEmpty()) {
        refuse(event);
        return;
    }
    acceptAsCopy(event);
    emit pathsDropped(paths);
}

} // namespace sundrask
