#include "collection/walk/ListFilesInFolder.h"
#include "base/FileTests.h"
#include "base/NativePath.h"
#include "base/OpenAt.h"
#include "base/PeriodicYield.h"
#include "collection/NormalizePath.h"
#include "collection/walk/DirectoryReader.h"
#include "collection/walk/NameOrder.h"
#include "collection/walk/WildcardPattern.h"

#include <QFile>

#include <algorithm>

namespace sundrask {

QStringList listFilesInFolder(const QString& folder, const QString& pattern) {
    const WildcardPattern wanted(pattern);
    DirectoryReader reader(folder);
    // The whole path the program will keep for a name is tested as an open of it would be: a
    // file the folder can list is still left out when that path is too long to open.
    const qsizetype pathBeforeName = QFile::encodeName(normalizePath(folder + u'/')).size();
    QStringList names;
    PeriodicYield yield; // a folder may hold tens of thousands of files
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        yield.yieldWhenDue();
        if (entry.type == DT_DIR || !fitsPathLimit(pathBeforeName + qstrlen(entry.name)))
            continue;
        const qsizetype length = qstrlen(entry.name);
        const bool ascii = std::all_of(entry.name, entry.name + length,
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const QString name =
            ascii ? QString::fromLatin1(entry.name, length) : QFile::decodeName(entry.name);
        if (!wanted.matches(name))
            continue;
        // The name as the program will use it: bytes that are not valid UTF-8 do not survive
        // the round trip, so such a file is left out rather than listed under a name that
        // cannot be opened again. ASCII always survives it.
        if (!ascii && QFile::encodeName(name) != entry.name)
            continue;
        // A regular file as the folder lists it opens as one; only links and entries of unknown
        // type need a look at what they are.
        if (entry.type == DT_REG || opensAsRegularFileAt(reader.folderFd(), entry.name))
            names.append(name);
    }
    sortNamesIgnoringCase(names);
    return names;
}

} // namespace sundrask
