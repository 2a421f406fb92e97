#pragma once

#include <functional>

namespace sundrask {

class MainWindowState;
class Platform;
class SettingsStore;

// Closing the window: saves both lists, as they stood when it was called, under "Files" and
// "foldersList", then ends the program. Every long command still running stops at its next yield
// (endAllWork). The close is never refused; a failed write shows the error box and the rest
// still runs.
// Ending is QCoreApplication::quit(), which also leaves any event loop a handler is waiting in;
// tests pass their own.
void closeProgram(MainWindowState& state, Platform& platform, SettingsStore& settings,
                  const std::function<void()>& endProgram = {});

} // namespace sundrask
