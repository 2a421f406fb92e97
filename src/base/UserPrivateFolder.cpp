#include "base/UserPrivateFolder.h"

#include "base/ErrorTrap.h"
#include "base/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
// The user id lets each user find their own folders among everyone's; what makes a folder the
// user's is its owner, checked every time.
QByteArray namePrefix() {
    return "sundrask-" + QByteArray::number(::geteuid()) + '-';
}
// What mkdtemp fills in after the prefix.
constexpr char RandomPart[] = "XXXXXX";

QString withoutTrailingSlashes(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// The path of an entry of the folder, the root folder too.
QString entryPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}
} // namespace

QString temporaryFolder() {
    QString folder = qEnvironmentVariable("TEMP");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    // Every path handed to SoX is absolute, the tool's and the duration file's included.
    return withoutTrailingSlashes(QFileInfo(folder).absoluteFilePath());
}

QString userRuntimeFolder() {
    const QString runtime = withoutTrailingSlashes(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty() || !checkPrivateFolder(runtime).isPrivate())
        return {};
    const QString folder = runtime + QStringLiteral("/sundrask");
    return makePrivateFolder(folder).isPrivate() ? folder : QString();
}

QStringList userFoldersInTemporaryFolder(const QString& temporary) {
    const QByteArray prefix = namePrefix();
    QStringList folders;
    DIR* dir = ::opendir(QFile::encodeName(temporary).constData());
    if (!dir)
        return folders;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() != prefix.size() + qsizetype(sizeof RandomPart - 1) ||
            !name.startsWith(prefix))
            continue;
        // Without following a link: someone else's link could point anywhere, even at a
        // folder of the user's.
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700)
            folders.append(entryPath(temporary, QFile::decodeName(name)));
    }
    ::closedir(dir);
    std::sort(folders.begin(), folders.end());
    return folders;
}

QString userFolderInTemporaryFolder(const QString& temporary) {
    const QStringList found = userFoldersInTemporaryFolder(temporary);
    if (!found.isEmpty())
        return found.first();
    QByteArray name =
        QFile::encodeName(entryPath(temporary, QFile::decodeName(namePrefix()))) + RandomPart;
    if (!::mkdtemp(name.data()))
        throw Failure(QStringLiteral("No private folder can be made in %1: %2")
                          .arg(temporary, QString::fromLocal8Bit(std::strerror(errno))));
    // mkdtemp asks for 0700, which a umask may have narrowed.
    ::chmod(name.constData(), S_IRWXU);
    const QString made = QFile::decodeName(name);
    // Two starts at the same moment may each have made one: both go on with the first by name.
    const QStringList now = userFoldersInTemporaryFolder(temporary);
    if (now.isEmpty() || now.first() == made)
        return made;
    ::rmdir(name.constData());
    return now.first();
}

QString userPrivateFolder() {
    const QString runtime = userRuntimeFolder();
    return runtime.isEmpty() ? userFolderInTemporaryFolder() : runtime;
}

} // namespace sundrask
