#include "export/SavedTextFile.h"

#include "base/ErrorTrap.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sundrask {

namespace {

bool folderIsWritable(const QString& name) {
    const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0;
}

// A new name, a folder or a device goes through the replacement, which creates the file or
// reports the name as it always has.
bool replacingLosesSomething(const QString& name) {
    struct stat status {};
    if (::lstat(QFile::encodeName(name).constData(), &status) != 0)
        return false;
    if (S_ISLNK(status.st_mode))
        return true;
    if (!S_ISREG(status.st_mode))
        return false;
    return status.st_nlink > 1 || status.st_uid != ::geteuid() || status.st_gid != ::getegid() ||
           !folderIsWritable(name);
}

// The replacement goes round the file's own permissions; a file the user may not write is
// refused as opening it for writing would refuse it.
void refuseWriteProtectedFile(const QString& name) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(name).constData(), W_OK, AT_EACCESS) != 0 &&
        errno != ENOENT)
        failWithErrno(errno);
}

} // namespace

SavedTextFile::SavedTextFile(const QString& name) : m_name(name), m_replacement(name) {}

SavedTextFile::~SavedTextFile() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void SavedTextFile::open() {
    m_inPlace = replacingLosesSomething(m_name);
    try {
        if (m_inPlace) {
            // Not emptied yet: the old text is overwritten as the new one is written, and
            // what is left of it is cut off at the end, so a full disk rarely bites. A link
            // that leads nowhere yet gets its file; one that leads to a pipe never blocks.
            m_descriptor = ::open(QFile::encodeName(m_name).constData(),
                                  O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
            if (m_descriptor < 0)
                failWithErrno(errno);
            return;
        }
        refuseWriteProtectedFile(m_name);
        // Unbuffered, so that a short write (a full disk, a size limit) shows in write()'s
        // result instead of being lost in a flush that reports success.
        if (!m_replacement.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw Failure(m_replacement.errorString());
    } catch (const Failure& failure) {
        m_openFailure = failure.description();
        throw;
    }
}

qint64 SavedTextFile::writeSome(const char* bytes, qint64 length) {
    if (!m_inPlace) {
        const qint64 written = m_replacement.write(bytes, length);
        if (written > 0)
            return written;
        const QString reason = m_replacement.errorString();
        m_replacement.cancelWriting(); // the target must not be replaced by a partial file
        throw Failure(reason);
    }
    ssize_t written;
    do
        written = ::write(m_descriptor, bytes, static_cast<size_t>(length));
    while (written < 0 && errno == EINTR);
    if (written < 0)
        failWithErrno(errno);
    if (written == 0)
        failWithErrno(EIO); // nothing written and no reason given: the file cannot take more
    return written;
}

void SavedTextFile::write(const QByteArray& bytes) {
    if (m_descriptor < 0 && !m_replacement.isOpen())
        throw Failure(m_openFailure);
    try {
        // A short write is followed by another for the rest, which reports why it stopped.
        for (qint64 done = 0; done < bytes.size();) {
            const qint64 written = writeSome(bytes.constData() + done, bytes.size() - done);
            done += written;
            m_written += written;
        }
    } catch (const Failure&) {
        m_writeFailed = true;
        throw;
    }
}

void SavedTextFile::close() {
    if (!m_inPlace) {
        if (m_replacement.isOpen() && !m_replacement.commit() && !m_writeFailed)
            throw Failure(m_replacement.errorString());
        return;
    }
    if (m_descriptor < 0)
        return;
    const int descriptor = std::exchange(m_descriptor, -1);
    struct stat status {};
    const bool cut = !m_writeFailed && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (cut && ::ftruncate(descriptor, m_written) != 0) {
        const int error = errno;
        ::close(descriptor);
        failWithErrno(error);
    }
    if (::close(descriptor) != 0 && !m_writeFailed)
        failWithErrno(errno);
}

} // namespace sundrask
