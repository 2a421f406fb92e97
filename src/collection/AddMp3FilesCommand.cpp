#include "collection/AddMp3FilesCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "collection/ListResolution.h"
#include "collection/OpenDialogSelection.h"

namespace sundrask {

namespace {
const QString TooManyFiles = QStringLiteral("You've selected too many files to add.\n\n"
                                            "Please try adding via the \"Add All\" button.");
} // namespace

void addMp3Files(MainWindowState& state, Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::AddFiles);
    QStringList chosen;
    trap.step(100, [&] {
        FileDialogRequest request;
        request.title = QLatin1String(AddFilesDialogTitle);
        request.filters = {{QLatin1String(Mp3FilesFilter), QStringLiteral("*.mp3")}};
        request.multipleSelection = true;
        chosen = platform.chooseFilesToOpen(request);
    });

    if (!chosen.isEmpty()) { // a cancel goes straight to the rebuild
        OpenDialogSelection selection;
        const bool split = trap.step(104, [&] { selection = splitOpenDialogSelection(chosen); });
        if (split && selection.resultTextLength() > OpenDialogSelection::MaxResultTextLength) {
            // Too long a selection: nothing is added or rebuilt.
            platform.message(TooManyFiles, applicationTitle());
            return;
        }
        // One file as the dialog named it, or several, each joined to their folder.
        if (split) {
            trap.step(selection.isSingleFile() ? 106 : 108,
                      [&] { state.files.append(selection.paths()); });
        }
    }

    trap.step(110, [&] { rebuildResolvedList(state, platform); });
}

} // namespace sundrask
