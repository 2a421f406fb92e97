#pragma once

#include <QStringList>
#include <QTreeView>

class QMimeData;

// A list that takes files and folders dragged from a file manager: only a list of local files
// (text/uri-list with file URLs) is accepted, anything else shows the no-drop pointer. A drop
// hands the paths on through pathsDropped, in the order the source gave them; the list itself
// never changes its model.
class FileDropListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileDropListView(QWidget* parent = nullptr);

    // The local paths a drag offers, or nothing when it is not a list of local files.
    static QStringList droppedLocalFiles(const QMimeData* data);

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
