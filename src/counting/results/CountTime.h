#pragma once

#include <QString>

class Platform;

// The worded form of the last total strCountTime formatted, e.g. "1 Hours, 2 Minutes, 5.800
// Seconds"; empty before the first call. Read it after strCountTime has returned.
extern QString strCountTimeWords;

// The clock form of a total in seconds, e.g. "1:02:05.800": hours without leading zeros (never
// wrapped into days), two-digit minutes and seconds, three-digit thousandths rounded half to
// even. A fraction that rounds to a whole thousand carries into the seconds and on up. Sets
// strCountTimeWords first. Failures (a total of 2147483648 seconds or more) show the error box
// and the routine goes on with its next step.
QString strCountTime(double totalSeconds, Platform& platform);
