#pragma once

#include <QStringList>

namespace sundrask {

// Sorts file or folder names by name ignoring case, the order a user expects a folder listed
// in; names equal but for case keep a fixed order among themselves.
void sortNamesIgnoringCase(QStringList& names);

} // namespace sundrask
