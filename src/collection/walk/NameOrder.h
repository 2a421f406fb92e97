#pragma once

#include <QStringList>

namespace sundrask {

class PeriodicYield;

// Sorts file or folder names by name ignoring case, the order a user expects a folder listed
// in; names equal but for case keep a fixed order among themselves. A folder may hold hundreds
// of thousands of names: the sort lets window events run through `yield` as it goes.
void sortNamesIgnoringCase(QStringList& names, PeriodicYield& yield);
// The order sortNamesIgnoringCase puts names in: true when `a` goes before `b`.
bool goesBeforeIgnoringCase(const QString& a, const QString& b);

} // namespace sundrask
