/*
 * Places the count's files in a per-user folder under the temporary folder: locate only builds the
 * path, open creates the folder or accepts an existing one only when it is a directory owned by
 * the effective user with no group or other access, and removeFolder deletes it once empty.
 */
#include "counting/WorkingFiles.h"

#include "base/ErrorTrap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString temporaryFolder() {
    QString folder = qEnvironmentVariable("TEMP");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    // Every path handed to SoX is absolute, the tool's and the duration file's included.
    folder = QFileInfo(folder).absoluteFilePath();
    // Trailing slashes are dropped, but a lone "/" is kept, so "/tmp//" becomes "/tmp" while "/"
    // stays "/".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

WorkingFiles WorkingFiles::locate() {
    QString folder = temporaryFolder();
    // Only the root "/" still ends in a slash here, so the name never gets "//".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return WorkingFiles(folder + QStringLiteral("sundrask-") + QString::number(::geteuid()));
}

WorkingFiles WorkingFiles::open() {
    WorkingFiles files = locate();
    const QByteArray name = QFile::encodeName(files.folder());
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        failWithErrno(errno);

    // lstat, so a link put in the folder's place is refused rather than followed.
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        failWithErrno(errno);
    const bool privateFolder =
        S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    if (!privateFolder)
        throw Failure(QStringLiteral("The working folder %1 is not used: it must be a folder "
                                     "owned by you that no one else can open.")
                          .arg(files.folder()));
    return files;
}

void WorkingFiles::removeFolder() const {
    ::rmdir(QFile::encodeName(m_folder).constData());
}
