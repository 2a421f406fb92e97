/*
 * Builds folder trees for tests under a fresh temporary folder and removes them again, whatever
 * they hold. Each creator turns a root-relative path into a full one, makes the missing parent
 * folders through makeParents, then creates the entry with a POSIX call (symlink, link, mkdir,
 * open, mkfifo, bind). This lets a test make kinds of entries and byte names that Qt's own calls
 * do not. The raw variants take bytes, so a name need not decode as text. Every creator reports
 * failure as false, and the destructor does all the cleanup in two nftw walks.
 */
#include "support/TempTree.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sundrask {

namespace {
// Makes every folder above the last "/" of the path, e.g. "/tmp/t/top/sub/c.mp3" makes
// "/tmp/t/top/sub". A path with no "/" (index -1) or only a leading one (index 0) has nothing to
// make and counts as success.
bool makeParents(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 || QDir().mkpath(QFile::decodeName(path.left(slash)));
}
} // namespace

// QTemporaryDir fills the trailing XXXXXX with random characters; auto-removal is off because the
// destructor does its own removal, which copes with locked folders and raw names.
TempTree::TempTree() : m_dir(QDir::tempPath() + QStringLiteral("/sundrask-tree-XXXXXX")) {
    m_dir.setAutoRemove(false);
}

TempTree::~TempTree() {
    // An invalid QTemporaryDir made no folder, so there is nothing to walk or remove.
    if (!m_dir.isValid())
        return;
    // Raw names and locked folders are beyond QDir::removeRecursively: open every folder up
    // first (parents before children), then remove children before parents.
    const QByteArray top = QFile::encodeName(root());
    ::nftw(
        top.constData(),
        [](const char* path, const struct stat* info, int type, FTW*) {
            // The first walk is pre-order, so a folder is reported before its contents; FTW_DNR
            // marks a folder the walk could not read. Keeping the other mode bits and adding 0700
            // gives the owner read, write and search on it.
            if (type == FTW_D || type == FTW_DNR)
                ::chmod(path, (info->st_mode & 07777) | 0700);
            // Returning 0 keeps the walk going past any entry, whatever chmod did; FTW_PHYS keeps
            // both walks from following links, so a link's target outside the tree is never
            // touched.
            return 0;
        },
        16, FTW_PHYS);
    ::nftw(
        top.constData(),
        [](const char* path, const struct stat*, int, FTW*) {
            ::remove(path);
            // FTW_DEPTH reports a folder after everything inside it, so remove meets it already
            // emptied; remove deletes files, links, pipes, sockets and empty folders alike, and
            // its failures are ignored.
            return 0;
        },
        16, FTW_PHYS | FTW_DEPTH);
}

// The bytes are appended unchanged, so a name that does not decode as text reaches the system call
// exactly as given.
QByteArray TempTree::rawPath(const QByteArray& relative) const {
    return QFile::encodeName(root()) + '/' + relative;
}

// QDir::mkpath makes every missing level at once and also answers true when the folder already
// exists.
bool TempTree::folder(const QString& relative) {
    return QDir().mkpath(path(relative));
}

// The parent folders come first because writeWholeFile only creates the file itself; an existing
// file is replaced.
bool TempTree::file(const QString& relative, const QByteArray& content) {
    if (!makeParents(QFile::encodeName(path(relative))))
        return false;
    return writeWholeFile(path(relative), content);
}

// The target is stored as given and need not exist, which is how a broken link is made.
bool TempTree::link(const QString& relative, const QString& target) {
    const QByteArray where = QFile::encodeName(path(relative));
    return makeParents(where) && ::symlink(QFile::encodeName(target).constData(), where) == 0;
}

// Both names end up sharing one file; existingRelative must already exist inside the tree.
bool TempTree::hardLink(const QString& relative, const QString& existingRelative) {
    const QByteArray where = QFile::encodeName(path(relative));
    return makeParents(where) &&
           ::link(QFile::encodeName(path(existingRelative)).constData(), where) == 0;
}

// Unlike folder, mkdir fails when the last folder already exists.
bool TempTree::folderRaw(const QByteArray& relative) {
    const QByteArray where = rawPath(relative);
    return makeParents(where) && ::mkdir(where.constData(), 0755) == 0;
}

bool TempTree::fileRaw(const QByteArray& relative) {
    const QByteArray where = rawPath(relative);
    if (!makeParents(where))
        return false;
    // O_EXCL makes this fail on an existing name, so fileRaw never replaces a file; the new file
    // is left empty.
    const int fd = ::open(where.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool TempTree::pipe(const QString& relative) {
    const QByteArray where = QFile::encodeName(path(relative));
    // mkfifo makes a named pipe; nothing here opens it.
    return makeParents(where) && ::mkfifo(where.constData(), 0644) == 0;
}

bool TempTree::socket(const QString& relative) {
    const QByteArray where = QFile::encodeName(path(relative));
    sockaddr_un address{};
    // sun_path must hold the path and a terminating NUL; address is zero-initialised, so copying a
    // path shorter than sun_path leaves it terminated, and a longer one is refused.
    if (!makeParents(where) || size_t(where.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, where.constData(), size_t(where.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Binding is what creates the socket file at that path.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd); // the socket file stays behind
    return bound;
}

// All mode bits are replaced, e.g. 0444 leaves the file read-only for everyone.
bool TempTree::chmod(const QString& relative, unsigned mode) {
    return ::chmod(QFile::encodeName(path(relative)).constData(), mode) == 0;
}

} // namespace sundrask
