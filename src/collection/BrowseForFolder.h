#pragma once

#include <QString>

namespace sundrask {

class Platform;

// The prompt every folder-based add command shows in the folder picker.
inline constexpr auto FolderPickerPrompt = "Please select folder:";

// Lets the user choose one folder in a modal folder picker that opens at `initialFolder` (an
// empty or missing folder is no error: the picker opens where it likes). Returns the chosen
// folder's full path, or an empty text when the user cancelled; callers take the empty text
// as "nothing chosen".
QString pickFolder(Platform& platform, const QString& prompt, const QString& initialFolder);

} // namespace sundrask
