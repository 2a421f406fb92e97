/*
 * Carries one files-list entry's text by swapping it with the hovered entry on each mouse move
 * while the button is down. chooseCarriedRow picks the row, and mouseDown and mouseUp gate the
 * moves. Connections to the model keep the carried row on the same entry as rows come and go.
 */
#include "collection/FilesListReorder.h"

#include "base/MainWindowState.h"
#include "collection/HoverPointer.h"

namespace sundrask {

FilesListReorder::FilesListReorder(MainWindowState& state) : m_state(state) {
    followRowChanges();
}

// The lambdas capture this and have no context object, so they must be cut before the object is
// gone.
FilesListReorder::~FilesListReorder() {
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

void FilesListReorder::followRowChanges() {
    PathListModel& files = m_state.files;
    // A reset or layout change may move any row, so the carried row is forgotten rather than
    // guessed.
    const auto forget = [this] { m_dragRow = -1; };
    m_connections = {
        QObject::connect(&files, &QAbstractItemModel::modelReset, forget),
        QObject::connect(&files, &QAbstractItemModel::layoutChanged, forget),
        QObject::connect(&files, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int last) {
                             // Rows inserted at or before the carried row push it down: inserting
                             // rows 2 to 4 with m_dragRow 3 gives 6.
                             if (m_dragRow >= first)
                                 m_dragRow += last - first + 1;
                         }),
        QObject::connect(&files, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int last) {
                             // Rows removed before it pull it up (removing 1 to 2 turns 5 into 3);
                             // removing the carried row itself drops it.
                             if (m_dragRow > last)
                                 m_dragRow -= last - first + 1;
                             else if (m_dragRow >= first)
                                 m_dragRow = -1;
                         }),
    };
}

void FilesListReorder::chooseCarriedRow(int selectedRow) {
    // An out-of-range selection, -1 included, leaves nothing to carry.
    m_dragRow = selectedRow >= 0 && selectedRow < m_state.files.count() ? selectedRow : -1;
}

FilesListReorder::Move FilesListReorder::mouseMove(int hoverRow, int screenRow) {
    // The pointer is reset before the button check, so hovering with the button up also restores
    // it.
    applyHoverPointer(m_state, WindowPointer::Default);
    Move move;
    if (!m_mouseDown)
        return move;

    PathListModel& files = m_state.files;
    if (m_dragRow < 0 || m_dragRow >= files.count() || hoverRow < 0 || hoverRow >= files.count())
        return move;
    const QString carried = files.at(m_dragRow);
    if (carried == files.at(hoverRow))
        return move;

    // The texts swap and the carried row follows its text, so the next move swaps from the hovered
    // row.
    files.setText(m_dragRow, files.at(hoverRow));
    files.setText(hoverRow, carried);
    m_dragRow = hoverRow;
    move.selectRow = hoverRow;

    // Near the top or bottom of the screen, the neighbour beyond the hovered row is scrolled to,
    // unless the hovered row is first or last.
    if (screenRow < ScrollUpAboveRow) {
        if (hoverRow >= 1)
            move.scrollToRow = hoverRow - 1;
    } else if (screenRow > ScrollDownBelowRow) {
        if (hoverRow + 1 < files.count())
            move.scrollToRow = hoverRow + 1;
    }
    return move;
}

} // namespace sundrask
