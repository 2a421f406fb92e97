/*
 * Writes lists as one text with a one-character separator and reads them back. Joining doubles
 * each separator found inside an entry and skips empty entries; splitting reads a doubled
 * separator as one character of the entry, and a single separator as the end of the entry.
 */
#include "app/SeparatedList.h"

namespace sundrask {

namespace {

// Doubling keeps a separator inside an entry apart from the one that ends it: with ';', the entry
// "x;y" is written "x;;y".
void appendEscaped(QString& text, const QString& entry, QChar separator) {
    for (const QChar c : entry) {
        text += c;
        if (c == separator)
            text += c;
    }
}

QString join(const QStringList& entries, QChar separator, bool separatorAfterLast) {
    QString text;
    qsizetype length = 0;
    for (const QString& entry : entries)
        length += entry.size() + 1;
    text.reserve(length);
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        if (!separatorAfterLast && !text.isEmpty())
            text += separator;
        appendEscaped(text, entry, separator);
        if (separatorAfterLast)
            text += separator;
    }
    return text;
}

} // namespace

QString joinEachFollowedBy(const QStringList& entries, QChar separator) {
    return join(entries, separator, true);
}

QString joinSeparatedBy(const QStringList& entries, QChar separator) {
    return join(entries, separator, false);
}

QStringList splitAtSeparator(const QString& text, QChar separator) {
    QStringList parts;
    if (text.isEmpty())
        return parts;
    // Fast path: no doubled separator anywhere, so the plain split is the answer.
    const QChar doubled[2] = {separator, separator};
    if (!text.contains(QStringView(doubled, 2)))
        return text.split(separator);

    QString part;
    // Traced on "x;;y;": x, then the doubled pair adds ";", then y; the single ";" ends "x;y", and
    // the append after the loop adds the trailing empty part.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != separator) {
            part += c;
        } else if (i + 1 < text.size() && text.at(i + 1) == separator) {
            part += c;
            ++i;
        } else {
            parts.append(part);
            part.clear();
        }
    }
    parts.append(part);
    return parts;
}

} // namespace sundrask
