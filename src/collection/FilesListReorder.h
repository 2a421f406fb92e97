#pragma once

#include <QList>
#include <QMetaObject>

namespace sundrask {

class MainWindowState;

// Reordering the files list by carrying an entry's text with the mouse. Entries never move:
// the carried text changes places with the text of the entry under the pointer, so it travels
// one place per swap, and two equal texts never swap. The new order lives in the files list
// only; the resolved list keeps the order of its last rebuild.
class FilesListReorder {
public:
    // Screen rows (pixels from the top of the screen) above and below which a swap scrolls the
    // neighbouring entry into view, so the user can carry a text past the visible rows.
    static constexpr int ScrollUpAboveRow = 305;
    static constexpr int ScrollDownBelowRow = 364;

    // What one mouse move asks of the list view.
    struct Move {
        int selectRow = -1;   // select this entry; -1: no swap happened
        int scrollToRow = -1; // make this entry visible; -1: nothing
    };

    explicit FilesListReorder(MainWindowState& state);
    ~FilesListReorder();
    FilesListReorder(const FilesListReorder&) = delete;
    FilesListReorder& operator=(const FilesListReorder&) = delete;

    // An entry was clicked: the selected entry is the one whose text will be carried.
    void chooseCarriedRow(int selectedRow);
    void mouseDown() { m_mouseDown = true; }
    // `hoverRow` is the entry under the pointer (-1: none), `screenRow` the pointer's row on the
    // screen. Shows the default window pointer unless the window is busy, and carries the text
    // while the button is down.
    Move mouseMove(int hoverRow, int screenRow);
    void mouseUp() { m_mouseDown = false; }

    bool isMouseDown() const { return m_mouseDown; }
    // The entry whose text is carried, -1 when there is none (never clicked, or the list was
    // emptied since).
    int dragRow() const { return m_dragRow; }

private:
    void followRowChanges();

    MainWindowState& m_state;
    bool m_mouseDown = false;
    // The carried entry: followed when entries are added or removed before it, forgotten when
    // it is removed itself or the list is emptied.
    int m_dragRow = -1;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace sundrask
