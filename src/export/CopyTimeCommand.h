#pragma once

namespace sundrask {

class MainWindowState;
class Platform;

// "Copy Time To Clipboard": puts whatever the total box holds, an empty text included, on the
// clipboard and says so.
void copyTimeToClipboard(const MainWindowState& state, Platform& platform);

} // namespace sundrask
