#pragma once

#include <functional>

namespace sundrask {

// Runs `work` on a thread of its own while the window's events run on this one, and returns once
// it has finished, throwing what it threw: for a call that can hold the window up for long (a
// write of the settings file, which holds the whole lists) but must be done before the command
// goes on.
//
// Whatever runs meanwhile may make calls of its own: the calls' works run one at a time, in the
// order the calls were made, so that of two writes of one value the later one stays. A work
// must therefore never wait for the window's thread.
//
// Like letEventsRun(), it throws WorkStopped once the work has finished when the work running
// here must stop.
void runOffWindowThread(const std::function<void()>& work);

} // namespace sundrask
