#pragma once

#include <QString>

class Platform;

// The clipboard can be held by another program for a moment, so each operation is tried again
// while it fails, up to ClipboardAttempts times in all. A clipboard that stays busy is given up
// on quietly: nothing is reported.
inline constexpr int ClipboardAttempts = 1000;

// Empties the clipboard.
void ClearClipboard(Platform& platform);
// Puts the text on the clipboard as plain text; true when it was placed.
bool SetClipboardText(Platform& platform, const QString& text);
