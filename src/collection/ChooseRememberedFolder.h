#pragma once

#include <QString>

namespace sundrask {

class ErrorTrap;
class Platform;
class SettingsStore;

// The first two steps of each folder-based add command: read the remembered folder under
// `settingsKey` (step `firstStep`), then let the user choose a folder in the picker opened there
// (step `firstStep` + 2). Returns the chosen folder, or an empty text when nothing was chosen.
QString chooseRememberedFolder(ErrorTrap& trap, int firstStep, Platform& platform,
                               const SettingsStore& settings, const QString& settingsKey);

} // namespace sundrask
