/*
 * Writes, reads and deletes the count's working files. A POSIX writer creates new files with exact
 * permissions, and a QFile writer truncates or appends according to a sequence number. A line
 * reader splits the raw bytes itself, and a deleter never reports failure.
 */
#include "counting/batch/TextFiles.h"

#include "base/ErrorTrap.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sundrask {

namespace {
[[noreturn]] void failWith(const QFile& file) {
    throw Failure(file.errorString());
}

void writeAll(int fd, const QByteArray& bytes) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop carries on from where it stopped. A
        // call interrupted by a signal is simply retried.
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved first because close may change it.
            const int error = errno;
            ::close(fd);
            failWithErrno(error);
        }
        next += written;
        left -= written;
    }
}
} // namespace

void writeBytesToFile(const QByteArray& bytes, const QString& path, mode_t permissions) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (fd < 0)
        failWithErrno(errno);
    writeAll(fd, bytes);
    // The umask may have taken bits away; the caller's permissions are the ones wanted.
    if (::fchmod(fd, permissions) != 0 || ::close(fd) != 0)
        failWithErrno(errno);
}

void writeTextFile(const QString& text, const QString& path, int sequence) {
    QFile file(path);
    const QIODevice::OpenMode mode =
        sequence <= 1 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append;
    if (!file.open(mode))
        failWith(file);
    const QByteArray bytes = text.toLocal8Bit();
    if (file.write(bytes) != bytes.size())
        failWith(file);
    if (!file.flush())
        failWith(file);
    file.close();
}

QStringList readTextLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failWith(file);
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failWith(file);
    file.close();

    QStringList lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const bool lastWithoutEnd = end < 0;
        if (lastWithoutEnd)
            end = content.size();
        qsizetype textEnd = end;
        // The CR is dropped only before an LF. The bytes a CR LF b give the lines "a" and "b", but
        // a CR at the very end with no LF after it stays in the last line.
        if (!lastWithoutEnd && textEnd > start && content.at(textEnd - 1) == '\r')
            --textEnd;
        lines.append(QString::fromLocal8Bit(content.constData() + start, textEnd - start));
        // start steps past the LF. After a final LF it equals the size, so no empty last line is
        // added.
        start = end + 1;
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

void removeFile(const QString& path) {
    QCoreApplication::processEvents();
    // On Linux the file's own permissions never stop its deletion (only the folder's do), so a
    // forced second attempt has nothing more to try. A file that cannot be deleted stays.
    ::unlink(QFile::encodeName(path).constData());
}

QString fileNameOf(const QString& path) {
    // lastIndexOf gives -1 when there is no '/', so mid starts at 0 and returns the whole path.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace sundrask
