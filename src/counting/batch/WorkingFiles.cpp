#include "counting/batch/WorkingFiles.h"

#include "base/ErrorTrap.h"
#include "base/UserPrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
// Each count's folder in the private folder; mkdtemp fills in the Xs.
constexpr char CountFolderTemplate[] = "count-XXXXXX";
constexpr qsizetype CountFolderPrefixSize = sizeof "count-" - 1;
// The file whose lock the count holds while it runs.
constexpr char LockName[] = "count.lock";

// How often making the count's folder is tried again when a count cleaning up at the same
// moment took it for abandoned: it is removed before its lock is taken.
constexpr int Attempts = 5;

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int openLock(int folder, int flags) {
    // O_CLOEXEC: SoX and the shells must not hold the lock and keep a folder alive after the
    // program is gone.
    return ::openat(folder, LockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | flags,
                    S_IRUSR | S_IWUSR);
}

// Removes what lies directly in the folder: nothing a count writes is a folder, and a link is
// removed, never followed.
void removeEntries(int folder) {
    const int listing = ::dup(folder);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* const name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        if (::unlinkat(folder, name, 0) != 0 && errno == EISDIR)
            ::unlinkat(folder, name, AT_REMOVEDIR);
    }
    ::closedir(dir);
}

// Makes a count folder in the place and takes its lock: the open lock file, or -1 (errno set)
// when a count cleaning up took the folder for abandoned before the lock was taken.
int makeLockedFolder(const QByteArray& place, QByteArray* folder) {
    *folder = place + '/' + CountFolderTemplate;
    if (!::mkdtemp(folder->data()))
        failWithErrno(errno);
    const int folderFd = ::open(folder->constData(), FolderFlags);
    if (folderFd < 0)
        return -1;
    const int lock = openLock(folderFd, O_CREAT | O_EXCL);
    ::close(folderFd);
    if (lock < 0)
        return -1;
    // Between the file's making and its lock, a cleaning count may have taken the lock, or
    // already have unlinked the file.
    int error = ENOENT;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            error = errno;
    } else if (struct stat info{}; ::fstat(lock, &info) != 0) {
        error = errno;
    } else if (info.st_nlink > 0) {
        return lock;
    }
    ::close(lock);
    errno = error;
    return -1;
}

// A name mkdtemp could have made from CountFolderTemplate.
bool isCountFolderName(const char* name) {
    return std::strlen(name) == sizeof CountFolderTemplate - 1 &&
           std::strncmp(name, CountFolderTemplate, CountFolderPrefixSize) == 0;
}
} // namespace

WorkingFiles WorkingFiles::open() {
    const QString place = userPrivateFolder();
    // Counts of earlier starts may have used a folder in the temporary folder instead.
    removeAbandoned(place);
    for (const QString& other : userFoldersInTemporaryFolder())
        if (other != place)
            removeAbandoned(other);

    const QByteArray placeName = QFile::encodeName(place);
    for (int attempt = 1;; ++attempt) {
        QByteArray folder;
        const int lock = makeLockedFolder(placeName, &folder);
        if (lock >= 0)
            return WorkingFiles(QFile::decodeName(folder), lock);
        const int error = errno;
        ::rmdir(folder.constData());
        if (attempt == Attempts)
            failWithErrno(error);
    }
}

WorkingFiles::WorkingFiles(WorkingFiles&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_lock(std::exchange(other.m_lock, -1)) {}

WorkingFiles& WorkingFiles::operator=(WorkingFiles&& other) noexcept {
    if (this != &other) {
        releaseLock();
        m_folder = std::move(other.m_folder);
        m_lock = std::exchange(other.m_lock, -1);
    }
    return *this;
}

WorkingFiles::~WorkingFiles() {
    releaseLock();
}

void WorkingFiles::releaseLock() {
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

void WorkingFiles::remove() {
    const QByteArray name = QFile::encodeName(m_folder);
    // The lock is held until the folder is gone, so no other count takes it for abandoned.
    const int folder = ::open(name.constData(), FolderFlags);
    if (folder >= 0) {
        removeEntries(folder);
        ::close(folder);
    }
    ::rmdir(name.constData());
    releaseLock();
}

void WorkingFiles::removeAbandoned(const QString& place) {
    const int placeFd = ::open(QFile::encodeName(place).constData(), FolderFlags);
    if (placeFd < 0)
        return;
    const int listing = ::dup(placeFd);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        ::close(placeFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* const name = entry->d_name;
        if (!isCountFolderName(name))
            continue;
        const int folder = ::openat(placeFd, name, FolderFlags);
        if (folder < 0)
            continue; // a link or a file: no count's folder
        const int lock = openLock(folder, 0);
        if (lock < 0) {
            // No lock file yet: a count is making this folder, or was killed doing so.
            // Removing it is harmless while it is empty; that count then makes another.
            if (errno == ENOENT)
                ::unlinkat(placeFd, name, AT_REMOVEDIR);
        } else if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // Held until the folder is gone, so no other count removes it at the same time.
            removeEntries(folder);
            ::unlinkat(placeFd, name, AT_REMOVEDIR);
        }
        if (lock >= 0)
            ::close(lock);
        ::close(folder);
    }
    ::closedir(dir);
    ::close(placeFd);
}

} // namespace sundrask
