#include "export/SaveTimeCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "collection/FileTests.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
FileDialogRequest saveDialogRequest() {
    FileDialogRequest request;
    request.title = QStringLiteral("Save");
    request.filters = {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")};
    // The program asks its own overwrite question, after the dialog has closed.
    request.confirmOverwrite = false;
    return request;
}

// The new content replaces the file through its folder, which would also replace a file the
// user may not write. Such a file is refused as opening it for writing would be refused.
void refuseWriteProtectedFile(const QString& name) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(name).constData(), W_OK, AT_EACCESS) != 0 &&
        errno != ENOENT)
        failWithErrno(errno);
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
    trap.step(120, [&] { exists = FileExists(name); });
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

    // The text goes to a temporary file beside the target, which replaces the target only
    // when every byte was written; until then an existing file keeps its old content.
    QSaveFile file(name);
    bool writeFailed = false;
    trap.step(130, [&] {
        // Unbuffered, so that a short write (a full disk, a size limit) shows in write()'s
        // result instead of being lost in a flush that reports success.
        refuseWriteProtectedFile(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw Failure(file.errorString());
    });
    trap.step(132, [&] { QCoreApplication::processEvents(); });
    trap.step(134, [&] {
        if (!file.isOpen())
            throw Failure(file.errorString());
        const QByteArray bytes = (state.totalText() + u'\n').toUtf8();
        for (qint64 done = 0; done < bytes.size();) {
            const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
            if (written <= 0) {
                writeFailed = true;
                const QString reason = file.errorString();
                file.cancelWriting(); // the target must not be replaced by a partial file
                throw Failure(reason);
            }
            done += written;
        }
    });
    trap.step(136, [&] {
        if (!file.isOpen())
            return; // never opened: nothing to close
        // After a failed write, committing only throws the temporary file away; that failure
        // has been reported already.
        if (!file.commit() && !writeFailed)
            throw Failure(file.errorString());
    });
    trap.step(138, [&] { state.setPointer(WindowPointer::Default); });
}
