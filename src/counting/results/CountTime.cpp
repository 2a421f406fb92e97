/*
 * Splits a total of seconds into hours, minutes, seconds and thousandths, then writes them as
 * words and as a clock, each stage a numbered ErrorTrap step. The parts start at zero, so a step
 * whose conversion throws leaves its part at 0, and the later steps work on that.
 */
#include "counting/results/CountTime.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"

#include <cmath>
#include <cstdint>

namespace sundrask {

namespace {
// The conversions of the time parts to their whole-number types: out of range is an overflow.
std::int32_t toInt32(double value) {
    // The negated test also throws for NaN, whose comparisons are all false; any truncated value
    // from -2147483648 to 2147483647 passes.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        throw Failure(QStringLiteral("Overflow"));
    return static_cast<std::int32_t>(value);
}

std::int16_t toInt16(double value) {
    if (!(value > -32769.0 && value < 32768.0))
        throw Failure(QStringLiteral("Overflow"));
    return static_cast<std::int16_t>(value);
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString threeDigits(int value) {
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}
} // namespace

TotalTimeText countTimeText(double totalSeconds, Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::CountTime);
    std::int32_t whole = 0;
    std::int32_t hours = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
    std::int16_t thousandths = 0;

    // For 3725.8: whole 3725, hours 1, minutes 125 / 60 = 2, seconds 5, and (3725.8 - 3725) × 1000
    // rounds to 800, giving "1:02:05.800".
    trap.step(100, [&] {
        whole = toInt32(std::trunc(totalSeconds));
        hours = whole / 3600;
    });
    trap.step(102, [&] { minutes = toInt16((whole - hours * 3600) / 60); });
    trap.step(104, [&] { seconds = toInt16(whole % 60); });
    trap.step(106, [&] {
        // nearbyint rounds half to even in the default rounding mode.
        thousandths = toInt16(std::nearbyint((totalSeconds - whole) * 1000.0));
        // 0.9995 seconds and more round to a whole second, which belongs in the seconds.
        if (thousandths == 1000) {
            thousandths = 0;
            // For 59.9996 the thousandths round to 1000, the seconds reach 60 and wrap to 0, and
            // the minutes become 1: "0:01:00.000".
            if (++seconds == 60) {
                seconds = 0;
                if (++minutes == 60) {
                    minutes = 0;
                    ++hours;
                }
            }
        }
    });
    TotalTimeText text;
    trap.step(108, [&] {
        text.words = QString::number(hours) + QStringLiteral(" Hours, ") +
                     QString::number(minutes) + QStringLiteral(" Minutes, ") +
                     QString::number(seconds) + u'.' + threeDigits(thousandths) +
                     QStringLiteral(" Seconds");
    });
    trap.step(110, [&] {
        text.clock = QString::number(hours) + u':' + twoDigits(minutes) + u':' +
                     twoDigits(seconds) + u'.' + threeDigits(thousandths);
    });
    return text;
}

} // namespace sundrask
