#include "collection/walk/NameOrder.h"

#include <algorithm>

namespace sundrask {

bool goesBeforeIgnoringCase(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

void sortNamesIgnoringCase(QStringList& names) {
    std::sort(names.begin(), names.end(), goesBeforeIgnoringCase);
}

} // namespace sundrask
