#include "base/FileTests.h"

#include "base/NativePath.h"
#include "base/OpenAt.h"

#include <sys/stat.h>

namespace {
bool statPath(const QString& path, struct stat& info) {
    const auto native = NativePath(path);
    return native && ::stat(native->constData(), &info) == 0;
}
} // namespace

bool FileExists(const QString& path) {
    struct stat info {};
    return statPath(path, info);
}

bool IsFolder(const QString& path) {
    struct stat info {};
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool CanOpenFile(const QString& path) {
    const auto native = NativePath(path);
    return native && opensAsRegularFileAt(AT_FDCWD, native->constData());
}

bool HasUnsafeChars(const QString& name) {
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' ||
            code == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}
