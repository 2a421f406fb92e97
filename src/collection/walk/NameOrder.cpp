/*
 * Orders names by a case-blind comparison, breaking ties exactly.
 */
#include "collection/walk/NameOrder.h"

#include "base/PeriodicYield.h"
#include "base/SortInPieces.h"

namespace sundrask {

bool goesBeforeIgnoringCase(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // E.g. "a" and "A" fold equal, so the plain comparison decides, putting "A" (0x41) first.
    return folded != 0 ? folded < 0 : a < b;
}

void sortNamesIgnoringCase(QStringList& names, PeriodicYield& yield) {
    sortInPieces(names, goesBeforeIgnoringCase, [&] { yield.yieldWhenDue(); });
}

} // namespace sundrask
