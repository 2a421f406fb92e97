#pragma once

#include <QStringList>
#include <QTreeView>

namespace sundrask {

// A list that takes files and folders dragged from a file manager: only a list of local files
// (droppedLocalFiles) is accepted, anything else shows the no-drop pointer. A drop
// hands the paths on through pathsDropped, in the order the source gave them; the list itself
// never changes its model.
class FileDropListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileDropListView(QWidget* parent = nullptr);

    // The row of the selected entry, -1 when none is selected.
    int selectedRow() const;

signals:
    void pathsDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace sundrask
