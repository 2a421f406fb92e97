#include "export/SaveTimeCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "export/SavedTextFile.h"

#include <QCoreApplication>

namespace sundrask {

namespace {
FileDialogRequest saveDialogRequest() {
    FileDialogRequest request;
    request.title = QStringLiteral("Save");
    // Names without a dot are common here, and the save keeps them as typed: "All Files" shows
    // every file.
    request.filters = {{QStringLiteral("Text Files (*.txt)"), QStringLiteral("*.txt")},
                       {QStringLiteral("All Files (*.*)"), QStringLiteral("*")}};
    // The program asks its own overwrite question, after the dialog has closed.
    request.confirmOverwrite = false;
    return request;
}
} // namespace

void saveTimeAsTextFile(MainWindowState& state, Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::SaveAsTextFile);

    FileDialogRequest request;
    trap.step(106, [&] { request = saveDialogRequest(); });

    QString name;
    trap.step(114, [&] { name = platform.chooseFileToSave(request); });
    if (name.isEmpty())
        return; // cancelled: nothing written, nothing shown

    bool exists = false;
    trap.step(120, [&] { exists = fileExists(name); });
    MessageAnswer answer = MessageAnswer::Yes; // a new name is saved without asking
    if (exists)
        trap.step(122, [&] {
            answer = platform.message(QStringLiteral("Are you sure you wish to overwrite ") + name +
                                          QStringLiteral(" ?"),
                                      applicationTitle(), MessageButtons::YesNo);
        });
    if (answer == MessageAnswer::No)
        return;

    trap.step(128, [&] { state.setPointer(WindowPointer::Hourglass); });

    SavedTextFile file(name);
    trap.step(130, [&] { file.open(); });
    trap.step(132, [&] { QCoreApplication::processEvents(); });
    trap.step(134, [&] { file.write((state.totalText() + u'\n').toUtf8()); });
    trap.step(136, [&] { file.close(); });
    trap.step(138, [&] { state.setPointer(WindowPointer::Default); });
}

} // namespace sundrask
