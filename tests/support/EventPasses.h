#pragma once

#include <functional>

namespace sundrask {

// Runs `action` the n-th time (n >= 1) window events are let run from now on: each time pending
// events are processed, one step of the countdown is taken.
void atEventPass(int n, const std::function<void()>& action);

// How many times `work` lets window events run.
int eventPassesOf(const std::function<void()>& work);

} // namespace sundrask
