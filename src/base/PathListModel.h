#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace sundrask {

// One of the window's lists: an ordered sequence of entries whose only content is a text (a
// full path). Columns are added at start-up; only the first ever shows a text.
class PathListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PathListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    qsizetype count() const { return m_texts.size(); }
    bool isEmpty() const { return m_texts.isEmpty(); }
    const QString& at(qsizetype row) const { return m_texts.at(row); }
    const QStringList& texts() const { return m_texts; }

    void append(const QString& text);
    // One model signal for the whole batch, so a large fill stays cheap for attached views.
    void append(const QStringList& texts);
    void setText(qsizetype row, const QString& text);
    void removeAt(qsizetype row);
    void clear();

    struct Column {
        QString caption;
        int widthTwips = 0;
    };
    void addColumn(const QString& caption);
    void setColumnWidth(int column, int widthTwips);
    const QList<Column>& columns() const { return m_columns; }

signals:
    void columnWidthChanged(int column, int widthTwips);

private:
    QStringList m_texts;
    QList<Column> m_columns;
};

} // namespace sundrask
