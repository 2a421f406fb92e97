#pragma once

#include "base/MainWindowState.h"

namespace sundrask {

// The pointer feedback of the window: moving over a button shows the hand pointer, moving over
// the window, the "Total Time:" frame or a list shows the default one. The hourglass of a busy
// window is never replaced by it.
void applyHoverPointer(MainWindowState& state, WindowPointer pointer);

} // namespace sundrask
