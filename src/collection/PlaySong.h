#pragma once

namespace sundrask {

class MainWindowState;
class Platform;

// Double-click on a files-list entry (`row`; nothing happens for a row no longer in the list):
// hands the song to the desktop, which opens it in the user's default player. A song that is no
// longer there gets a short message, and so does an entry that is not an MP3 file: the desktop
// may run what it is handed (a launcher, a script), so nothing else goes to it.
void playFilesListEntry(MainWindowState& state, Platform& platform, int row);

} // namespace sundrask
