#pragma once

#include "ui/FileDropListView.h"

namespace sundrask {

// The folders list: takes dropped files and folders, and asks for the removal of its selected
// entry on a double-click anywhere in it or on the Delete key (with any modifier). Other keys
// keep their usual list meaning and ask for nothing.
class FoldersListView : public FileDropListView {
    Q_OBJECT
public:
    explicit FoldersListView(QWidget* parent = nullptr);

signals:
    // `selectedRow` is -1 when no entry is selected.
    void removeRequested(int selectedRow);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace sundrask
