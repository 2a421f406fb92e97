/*
 * Sets the window pointer, but only while the window is not busy.
 */
#include "collection/HoverPointer.h"

namespace sundrask {

void applyHoverPointer(MainWindowState& state, WindowPointer pointer) {
    if (!state.isBusy())
        state.setPointer(pointer);
}

} // namespace sundrask
