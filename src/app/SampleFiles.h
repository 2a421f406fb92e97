#pragma once

#include <QString>

namespace sundrask {

class MainWindowState;
class PathListModel;
class Platform;
class SettingsStore;

// The sample MP3 files in the folder "Samples" beside the program. Their full paths are
// recorded once, scrambled, under "Snapshot"; "Load Sample/Example Files" adds the recorded
// files that still exist to the files list.
//
// The recorded list joins the paths with "|". A file name may hold "|" on this system, so a
// "|" that is part of a path is written twice and read back as one.

// The Samples folder, without a trailing "/".
QString samplesFolder();

// Lists every file of the Samples folder, in listing order, and writes the scrambled list of
// their full paths under "Snapshot" (the empty text when there are none).
void recordSampleList(SettingsStore& settings);

// Adds each recorded sample file that exists and is not listed yet, then asks whether to open
// the Samples folder, and opens it in the file manager on Yes.
void addRecordedSampleFiles(PathListModel& list, Platform& platform, const SettingsStore& settings);

// "Load Sample/Example Files".
void loadSampleFiles(MainWindowState& state, Platform& platform, const SettingsStore& settings);

} // namespace sundrask
