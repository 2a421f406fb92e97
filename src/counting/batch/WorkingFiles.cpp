#include "counting/batch/WorkingFiles.h"

#include "base/ErrorTrap.h"
#include "base/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
// Each count's folder in the per-user folder; mkdtemp fills in the Xs.
constexpr char CountFolderTemplate[] = "/count-XXXXXX";

// How often creating the count's folder is tried again when another copy of the program has
// just removed the per-user folder, being done with it, between our mkdir and mkdtemp.
constexpr int Attempts = 5;

void makePrivateUserFolder(const QString& folder) {
    const PrivateFolder made = makePrivateFolder(folder);
    if (made.verdict == PrivateFolder::Verdict::NotMade ||
        made.verdict == PrivateFolder::Verdict::Unreadable)
        failWithErrno(made.error);
    if (!made.isPrivate())
        throw Failure(QStringLiteral("The working folder %1 is not used: it must be a folder "
                                     "owned by you that no one else can open.")
                          .arg(folder));
}
} // namespace

QString temporaryFolder() {
    QString folder = qEnvironmentVariable("TEMP");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    // Every path handed to SoX is absolute, the tool's and the duration file's included.
    folder = QFileInfo(folder).absoluteFilePath();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString WorkingFiles::userFolder() {
    QString folder = temporaryFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("sundrask-") + QString::number(::geteuid());
}

WorkingFiles WorkingFiles::open() {
    const QString user = userFolder();
    for (int attempt = 1;; ++attempt) {
        makePrivateUserFolder(user);
        QByteArray name = QFile::encodeName(user) + CountFolderTemplate;
        if (::mkdtemp(name.data()))
            return WorkingFiles(QFile::decodeName(name));
        if (errno != ENOENT || attempt == Attempts)
            failWithErrno(errno);
    }
}

void WorkingFiles::remove() const {
    const QByteArray name = QFile::encodeName(m_folder);
    // Only what lies directly in the count's folder: nothing the count writes is a folder, and
    // a link in it is removed, never followed.
    if (DIR* dir = ::opendir(name.constData())) {
        const int fd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const char* const entryName = entry->d_name;
            if (qstrcmp(entryName, ".") == 0 || qstrcmp(entryName, "..") == 0)
                continue;
            if (::unlinkat(fd, entryName, 0) != 0 && errno == EISDIR)
                ::unlinkat(fd, entryName, AT_REMOVEDIR);
        }
        ::closedir(dir);
    }
    ::rmdir(name.constData());
    // Fails harmlessly while another count still has its folder in it.
    ::rmdir(QFile::encodeName(QFileInfo(m_folder).path()).constData());
}

} // namespace sundrask
