#include "counting/batch/ToolStaging.h"

#include "base/ErrorTrap.h"
#include "counting/batch/TextFiles.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

InstalledTool takeInstalledTool() {
    const QString installed = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (installed.isEmpty())
        throw Failure(QStringLiteral("SoX is not installed: no program \"sox\" was found on "
                                     "the PATH."));
    QFile file(installed);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(file.errorString());
    return {installed, bytes};
}

bool isTrustworthyTool(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & S_IXUSR) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void stageTool(const QByteArray& bytes, const QString& toolPath) {
    if (isTrustworthyTool(toolPath))
        return;
    const QByteArray name = QFile::encodeName(toolPath);
    if (::unlink(name.constData()) != 0 && errno != ENOENT && errno != EISDIR)
        failWithErrno(errno);
    // A folder of that name can only be the user's own doing inside the private folder; it
    // goes if it is empty, otherwise the write below reports it.
    ::rmdir(name.constData());
    writeBytesToFile(bytes, toolPath, S_IRWXU);
}

} // namespace sundrask
