#pragma once

namespace sundrask {

class MainWindowState;
class Platform;

// "Save Time As Text File": asks for a file name and writes the total box's text into it,
// followed by one line end, in UTF-8. An existing file is overwritten only after the user
// agreed, the way SavedTextFile describes.
void saveTimeAsTextFile(MainWindowState& state, Platform& platform);

} // namespace sundrask
