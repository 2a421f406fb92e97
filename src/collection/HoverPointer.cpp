#include "collection/HoverPointer.h"

void applyHoverPointer(MainWindowState& state, WindowPointer pointer) {
    if (!state.isBusy())
        state.setPointer(pointer);
}
