/*
 * Keeps one program-wide title, starting as the product name until it is set. It also derives a
 * shorter title by dropping words from the end.
 */
#include "base/ApplicationTitle.h"

namespace sundrask {

namespace {
// A function-local static, so the title is made on first use.
QString& storedTitle() {
    static QString title = QLatin1String(ProductName);
    return title;
}
} // namespace

QString deriveApplicationTitle(const QString& productName) {
    QString title = productName;
    // At least one word always goes. For example, "A B C" becomes "A B" even though it is short. A
    // name with no blank, such as "Sundrask", is kept whole.
    do {
        const qsizetype lastBlank = title.lastIndexOf(u' ');
        if (lastBlank < 0)
            break;
        title.truncate(lastBlank);
    } while (title.size() > 40);
    return title;
}

QString applicationTitle() {
    return storedTitle();
}

void setApplicationTitle(const QString& title) {
    storedTitle() = title;
}

} // namespace sundrask
