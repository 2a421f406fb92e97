#pragma once

#include <functional>

class MainWindowState;
class Platform;
class SettingsStore;

// Closing the window: saves both lists, as they stood when it was called, under "Files" and
// "ListView3", then ends the program. Every long command still running stops at its next yield
// (EndAllWork). The close is never refused; a failed write shows the error box and the rest
// still runs.
// Ending is QCoreApplication::quit(), which also leaves any event loop a handler is waiting in;
// tests pass their own.
void QueryUnload(MainWindowState& state, Platform& platform, SettingsStore& settings,
                 const std::function<void()>& endProgram = {});
