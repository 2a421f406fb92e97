#pragma once

#include <QString>

namespace sundrask {

class Platform;

// Each clipboard operation is tried again while it fails, up to ClipboardAttempts times in all,
// and one that never succeeds is given up on quietly: nothing is reported. Qt takes every
// request at once and fails only when the program has no clipboard at all, which trying again
// does not change; the attempts matter for a platform seam whose clipboard can refuse for a
// moment, as the tests' scripted one does.
inline constexpr int ClipboardAttempts = 1000;

// Empties the clipboard.
void clearClipboardRetrying(Platform& platform);
// Puts the text on the clipboard as plain text; true when it was placed.
bool setClipboardTextRetrying(Platform& platform, const QString& text);

} // namespace sundrask
