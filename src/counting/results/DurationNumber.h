#pragma once

#include <QString>

#include <optional>

// The number a line of the duration file begins with, the way the count reads it: leading and
// trailing spaces removed, then an optional sign, digits, an optional point and digits and an
// optional exponent, with "." as the decimal point whatever the locale. Blanks and tabs inside
// the number are skipped; reading stops at the first character that cannot continue it. A line
// that does not begin with a number gives 0; one too large for a double gives infinity.
double LeadingNumber(const QString& line);

// The same number, or nothing when the line does not begin with one.
std::optional<double> LeadingNumberIfAny(const QString& line);
