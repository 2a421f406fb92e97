#pragma once

#include <QStringList>

namespace sundrask {

// Lists kept as one text with a one-character separator ("a;b;"), where a separator that is part
// of an entry is written twice ("x;;y;" holds the one entry "x;y"). A text written the plain
// way, from entries without the separator, reads back exactly as a plain split would.
//
// Empty entries are left out when joining: written plainly they would double a separator,
// and every reader of these lists drops them anyway.

// Each entry followed by the separator, the last one too ("a;b;").
QString joinEachFollowedBy(const QStringList& entries, QChar separator);
// The entries with the separator between them only ("a|b").
QString joinSeparatedBy(const QStringList& entries, QChar separator);

// Splits at every single separator, reading a doubled one as part of the entry. A trailing
// separator yields a last, empty part; the empty text yields no parts at all.
QStringList splitAtSeparator(const QString& text, QChar separator);

} // namespace sundrask
