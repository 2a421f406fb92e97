/*
 * Draws a number from 1 to 100 and opens the maker's home page when it is 7. The generator is
 * seeded from the seconds since midnight, so two starts within the same second draw the same
 * number.
 */
#include "app/HomePage.h"

#include "base/MakerAddresses.h"
#include "base/Platform.h"

#include <QRandomGenerator>
#include <QTime>
#include <QUrl>

namespace sundrask {

int drawPercentFromClock() {
    const quint32 secondsSinceMidnight =
        quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    QRandomGenerator generator(secondsSinceMidnight);
    // generateDouble() lies in [0, 1), so the product truncates to 0–99, and adding 1 gives 1–100.
    return int(generator.generateDouble() * 100) + 1;
}

void openHomePageByChance(Platform& platform, const PercentDraw& draw) {
    const int number = draw ? draw() : drawPercentFromClock();
    if (number == 7)
        platform.openUrl(QUrl(QLatin1String(MakerHomePageAddress)));
}

} // namespace sundrask
