#pragma once

namespace sundrask {

class MainWindowState;
class Platform;

// The title and filter of the open dialog of "Add MP3 File(s)".
inline constexpr auto AddFilesDialogTitle =
    "Add File(s) - Hold Ctrl or Shift to select multiple files";
inline constexpr auto Mp3FilesFilter = "MP3 Files (*.mp3)";

// "Add MP3 File(s)": appends the files chosen in the open dialog to the files list, in the
// dialog's order and without any test of their own: one file exactly as the dialog names it,
// several through normalizePath. A selection longer than 30,000 characters when written as one
// text (OpenDialogSelection::resultTextLength) is refused with a message and changes nothing;
// otherwise, a cancel included, the resolved list is rebuilt.
void addMp3Files(MainWindowState& state, Platform& platform);

} // namespace sundrask
