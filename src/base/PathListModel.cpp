/*
 * Keeps a list's texts and column captions and reports each change through the model's begin/end
 * calls or dataChanged, so attached views stay in step. The model is flat: a valid parent index
 * has no rows or columns.
 */
#include "base/PathListModel.h"

namespace sundrask {

int PathListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_texts.size());
}

int PathListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PathListModel::data(const QModelIndex& index, int role) const {
    // Only column 0 carries text; other columns and rows past the end yield an empty QVariant.
    if (!index.isValid() || index.row() >= m_texts.size() || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_texts.at(index.row());
    return {};
}

QVariant PathListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).caption;
    return {};
}

void PathListModel::append(const QString& text) {
    const int row = int(m_texts.size());
    beginInsertRows({}, row, row);
    m_texts.append(text);
    endInsertRows();
}

void PathListModel::append(const QStringList& texts) {
    // An empty batch returns early, because the announced range would otherwise end before it
    // starts.
    if (texts.isEmpty())
        return;
    const int first = int(m_texts.size());
    // Example: with 3 rows present, adding 2 texts announces rows 3 to 4.
    beginInsertRows({}, first, first + int(texts.size()) - 1);
    m_texts.append(texts);
    endInsertRows();
}

// row must already exist; it is not range-checked here.
void PathListModel::setText(qsizetype row, const QString& text) {
    m_texts[row] = text;
    const QModelIndex changed = index(int(row), 0);
    emit dataChanged(changed, changed);
}

void PathListModel::removeAt(qsizetype row) {
    beginRemoveRows({}, int(row), int(row));
    m_texts.removeAt(row);
    endRemoveRows();
}

void PathListModel::clear() {
    // When the list is already empty, no reset is sent to the views.
    if (m_texts.isEmpty())
        return;
    beginResetModel();
    m_texts.clear();
    endResetModel();
}

void PathListModel::addColumn(const QString& caption) {
    const int column = int(m_columns.size());
    beginInsertColumns({}, column, column);
    m_columns.append({caption, 0});
    endInsertColumns();
}

void PathListModel::setColumnWidth(int column, int widthTwips) {
    // The width is only stored and announced through columnWidthChanged; headerData does not
    // report it.
    m_columns[column].widthTwips = widthTwips;
    emit columnWidthChanged(column, widthTwips);
}

} // namespace sundrask
