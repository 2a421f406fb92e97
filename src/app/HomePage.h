#pragma once

#include <functional>

namespace sundrask {

class Platform;

// A whole number from 1 to 100.
using PercentDraw = std::function<int()>;

// The program's own draw: a generator seeded from the clock (seconds since midnight), then the
// integer part of a fraction in [0, 1) times 100, plus 1.
int drawPercentFromClock();

// One start in a hundred, when the draw is 7, opens the maker's home page in the web browser.
// Without a draw of its own it uses drawPercentFromClock().
void openHomePageByChance(Platform& platform, const PercentDraw& draw = {});

} // namespace sundrask
