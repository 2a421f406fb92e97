#include "ui/FilesListView.h"

#include "app/ProgramFolder.h"
#include "ui/DragPicture.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

namespace sundrask {

FilesListView::FilesListView(MainWindowState& state, QWidget* parent)
    : FileDropListView(parent), m_reorder(state) {
    // Moves without a button pressed set the window pointer too.
    viewport()->setMouseTracking(true);
}

void FilesListView::chooseCarriedRow() {
    // Read anew at every click, so a replaced picture shows without a restart.
    viewport()->setCursor(loadDragPicture(programFolder() + QStringLiteral("/drag.ico")));
    // Pressing and moving carries a text inside the list, never drags entries out of it.
    setDragEnabled(false);
    m_reorder.chooseCarriedRow(selectedRow());
}

void FilesListView::mousePressEvent(QMouseEvent* event) {
    FileDropListView::mousePressEvent(event); // selects the entry pressed on
    if (indexAt(event->position().toPoint()).isValid())
        chooseCarriedRow();
    m_reorder.mouseDown();
}

void FilesListView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_reorder.isMouseDown()) {
        m_reorder.mouseMove(-1, 0); // the pointer rule only
        FileDropListView::mouseMoveEvent(event);
        return;
    }
    // The list's own drag selection and auto-scroll stay out of it: the carried text and the
    // selection move only by swaps.
    event->accept();
    // Only an entry shown under the pointer counts: outside the list the pointer is over none.
    const QPoint position = event->position().toPoint();
    const QModelIndex hover =
        viewport()->rect().contains(position) ? indexAt(position) : QModelIndex();
    const int screenRow = int(event->globalPosition().y());
    const FilesListReorder::Move move =
        m_reorder.mouseMove(hover.isValid() ? hover.row() : -1, screenRow);
    if (move.selectRow >= 0) {
        // Selecting scrolls nothing by itself: only the scroll rule below does.
        const bool autoScrolls = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(model()->index(move.selectRow, 0),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
        setAutoScroll(autoScrolls);
    }
    if (move.scrollToRow >= 0)
        scrollTo(model()->index(move.scrollToRow, 0));
}

void FilesListView::mouseReleaseEvent(QMouseEvent* event) {
    FileDropListView::mouseReleaseEvent(event);
    m_reorder.mouseUp();
    // Back to the list's own arrow (or the window's hourglass while it is busy).
    viewport()->unsetCursor();
}

void FilesListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the entry under the pointer plays; the list's own double-click (editing) stays off.
    event->accept();
    const QModelIndex entry = indexAt(event->position().toPoint());
    if (entry.isValid())
        emit playRequested(entry.row());
}

} // namespace sundrask
