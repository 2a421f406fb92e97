/*
 * Takes an exclusive flock on the lock file without waiting, and holds it by keeping the open
 * descriptor. The device and inode recorded on success let `isInPlace` tell whether the path still
 * names the locked file. A move hands the descriptor over and leaves the source at -1, so only one
 * object closes it.
 */
#include "app/single_window/SessionLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

SessionLock::~SessionLock() {
    release();
}

SessionLock::SessionLock(SessionLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_device(other.m_device), m_inode(other.m_inode) {}

SessionLock& SessionLock::operator=(SessionLock&& other) noexcept {
    if (this != &other) {
        // The lock held before is dropped first, because its descriptor is about to be
        // overwritten.
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

bool SessionLock::isInPlace() const {
    struct stat info {};
    // Removing or replacing the file changes what the path names, while the flock on the open
    // descriptor stays.
    return isHeld() && ::lstat(QFile::encodeName(m_path).constData(), &info) == 0 &&
           info.st_dev == m_device && info.st_ino == m_inode;
}

void SessionLock::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

SessionLock::Outcome SessionLock::tryTake(const QString& lockPath, QString* problem) {
    release();
    // The path is kept even when taking fails, so path() reports the file last tried.
    m_path = lockPath;
    const auto fail = [&](const QString& reason) {
        if (problem)
            *problem = reason;
        return Outcome::Failed;
    };
    // O_CLOEXEC: a child (SoX, a shell) must not inherit the lock and outlive the window with it.
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return fail(
            QStringLiteral("%1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno))));
    // O_NOFOLLOW has already made a link fail to open. The fstat on the opened descriptor then
    // refuses anything that is not a regular file owned by this effective user.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return fail(QStringLiteral("%1 is not a file of yours").arg(lockPath));
    }
    // LOCK_NB returns at once. EWOULDBLOCK alone means another process holds the lock; every other
    // error is a failure.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::HeldByAnother;
        return fail(
            QStringLiteral("%1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(error))));
    }
    // Only success keeps the descriptor; every failing branch has closed it.
    m_fd = fd;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return Outcome::Taken;
}

} // namespace sundrask
