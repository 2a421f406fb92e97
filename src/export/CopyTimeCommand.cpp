/*
 * Copies the total box's text to the clipboard, then tells the user so; each of the three steps is
 * handed to the trap under its own number.
 */
#include "export/CopyTimeCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "export/ClipboardRetry.h"

namespace sundrask {

void copyTimeToClipboard(const MainWindowState& state, Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::CopyToClipboard);
    // Emptied first: if placing the text then fails, the clipboard is left empty rather than
    // holding something older.
    trap.step(106, [&] { clearClipboardRetrying(platform); });
    // A clipboard that stayed busy is not reported; the message below is shown regardless.
    trap.step(108, [&] { setClipboardTextRetrying(platform, state.totalText()); });
    trap.step(110, [&] {
        platform.message(QStringLiteral("Results have been copied to the clipboard.\n\nClick a "
                                        "text area where you normally type and press Ctrl+V to "
                                        "paste the clipboard."),
                         applicationTitle());
    });
}

} // namespace sundrask
