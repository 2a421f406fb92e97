#pragma once

#include "collection/FilesListReorder.h"
#include "ui/FileDropListView.h"

namespace sundrask {

class MainWindowState;

// The files list: takes dropped files and folders, and lets the user carry an entry's text up
// or down the list with the mouse (press on an entry, move, release), showing the drag picture
// while the button is down. Moving over it shows the default window pointer unless the window
// is busy. A double-click on an entry asks for that song to be played.
class FilesListView : public FileDropListView {
    Q_OBJECT
public:
    explicit FilesListView(MainWindowState& state, QWidget* parent = nullptr);

    const FilesListReorder& reorder() const { return m_reorder; }

signals:
    void playRequested(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void chooseCarriedRow();

    FilesListReorder m_reorder;
};

} // namespace sundrask
