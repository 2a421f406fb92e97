#pragma once

class MainWindowState;
class Platform;

// "Save Time As Text File": asks for a file name and writes the total box's text into it,
// followed by one line end, in UTF-8. An existing file is replaced only after the user agreed
// and only once the new content is completely written: a failed save leaves it as it was.
void saveTimeAsTextFile(MainWindowState& state, Platform& platform);
