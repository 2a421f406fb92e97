#pragma once

#include <QString>

namespace sundrask {

class Platform;

// A total in its two written forms.
struct TotalTimeText {
    QString clock; // "1:02:05.800"
    QString words; // "1 Hours, 2 Minutes, 5.800 Seconds"
};

// The forms of a total in seconds. The clock has hours without leading zeros (never wrapped
// into days), two-digit minutes and seconds, three-digit thousandths rounded half to even; a
// fraction that rounds to a whole thousand carries into the seconds and on up. The words give
// the same parts. Failures (a total of 2147483648 seconds or more) show the error box and the
// routine goes on with its next step, so both texts are built from what was reached.
TotalTimeText countTimeText(double totalSeconds, Platform& platform);

} // namespace sundrask
