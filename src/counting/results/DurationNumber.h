#pragma once

#include <QString>

#include <optional>

namespace sundrask {

// The number a line of the duration file begins with, the way the count reads it: leading and
// trailing spaces removed, then an optional sign, digits, an optional point and digits and an
// optional exponent, with "." as the decimal point whatever the locale. Blanks and tabs inside
// the number are skipped; reading stops at the first character that cannot continue it. Nothing
// when the line does not begin with a number; infinity for one too large for a double.
std::optional<double> leadingNumber(const QString& line);

} // namespace sundrask
