#pragma once

#include <QString>

namespace sundrask {

inline constexpr auto ProductName = "Sundrask";

// The title of every message box without a title of its own: the product name shortened word
// by word from the end (at least once, then while longer than 40 characters). A name without
// a blank keeps the whole name.
QString deriveApplicationTitle(const QString& productName);

// The title derived at start-up; the product name until then.
QString applicationTitle();
void setApplicationTitle(const QString& title);

} // namespace sundrask
