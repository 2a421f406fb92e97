#pragma once

#include <QStringList>

namespace sundrask {

// Sorts file or folder names by name ignoring case, the order a user expects a folder listed
// in; names equal but for case keep a fixed order among themselves.
void sortNamesIgnoringCase(QStringList& names);
// The order sortNamesIgnoringCase puts names in: true when `a` goes before `b`.
bool goesBeforeIgnoringCase(const QString& a, const QString& b);

} // namespace sundrask
