/*
 * Works out where this program's cache folder lies and makes it private on disk. homeFolder()
 * supplies the fallback base when XDG_CACHE_HOME is not absolute. makeCacheFolder() first makes
 * every missing level with mode 0700, then lets makePrivateFolder() check the final folder and
 * take away others' access. The caller gets only a yes or no.
 */
#include "counting/cache/CacheFolder.h"

#include "base/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace sundrask {

namespace {
// HOME counts only when it is absolute. Otherwise the effective user's passwd entry is asked, and
// a relative or missing pw_dir gives an empty result.
QString homeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (home.startsWith(u'/'))
        return home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return QFile::decodeName(found->pw_dir);
    return QString();
}
} // namespace

QString cacheFolderPath() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!base.startsWith(u'/')) {
        const QString home = homeFolder();
        if (home.isEmpty())
            return QString();
        base = home + QStringLiteral("/.cache");
    }
    // Trailing slashes are dropped, so "/tmp/c//" gives "/tmp/c/sundrask".
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/sundrask");
}

bool makeCacheFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    // A relative path is refused, and so is a NUL, which would cut short the name mkdir sees.
    if (!name.startsWith('/') || name.contains('\0'))
        return false;
    // Each missing level is made private, as the convention asks of the cache base folder.
    for (qsizetype slash = name.indexOf('/', 1); slash != -1; slash = name.indexOf('/', slash + 1))
        ::mkdir(name.left(slash).constData(), S_IRWXU);
    // The mkdir results are ignored; this final check alone decides.
    return makePrivateFolder(folder, FolderLink::Followed, OthersAccess::TakenAway).isPrivate();
}

} // namespace sundrask
