#include "collection/walk/ListFilesInFolder.h"
#include "base/FileTests.h"
#include "base/NativePath.h"
#include "base/OpenAt.h"
#include "base/PeriodicYield.h"
#include "collection/NormalizePath.h"
#include "collection/walk/DirectoryReader.h"
#include "collection/walk/FolderEntryFiles.h"
#include "collection/walk/NameOrder.h"
#include "collection/walk/WildcardPattern.h"

#include <QFile>

#include <algorithm>
#include <numeric>

namespace sundrask {

namespace {
void sortByName(ListedFiles& listed) {
    if (listed.files.isEmpty()) {
        sortNamesIgnoringCase(listed.names);
        return;
    }
    QList<qsizetype> order(listed.names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return goesBeforeIgnoringCase(listed.names.at(a), listed.names.at(b));
    });
    ListedFiles sorted;
    sorted.names.reserve(order.size());
    sorted.files.reserve(order.size());
    for (const qsizetype i : std::as_const(order)) {
        sorted.names.append(listed.names.at(i));
        sorted.files.append(listed.files.at(i));
    }
    listed = std::move(sorted);
}

ListedFiles listFiles(const QString& folder, const QString& pattern, bool withFiles) {
    const WildcardPattern wanted(pattern);
    DirectoryReader reader(folder);
    std::optional<FolderEntryFiles> entryFiles;
    if (withFiles)
        entryFiles.emplace(reader.folderFd());
    // The whole path the program will keep for a name is tested as an open of it would be: a
    // file the folder can list is still left out when that path is too long to open.
    const qsizetype pathBeforeName = QFile::encodeName(normalizePath(folder + u'/')).size();
    ListedFiles listed;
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
        // type need a look at what they are, and that look also tells which file they reach.
        if (entry.type == DT_REG) {
            listed.names.append(name);
            if (withFiles)
                listed.files.append(entryFiles->regularFile(entry.name, entry.inode));
            continue;
        }
        struct stat reached {};
        if (!opensAsRegularFileAt(reader.folderFd(), entry.name, reached))
            continue;
        listed.names.append(name);
        if (withFiles)
            listed.files.append(fileOnDisk(reached));
    }
    sortByName(listed);
    return listed;
}
} // namespace

QStringList listFilesInFolder(const QString& folder, const QString& pattern) {
    return listFiles(folder, pattern, false).names;
}

ListedFiles listFilesOnDiskInFolder(const QString& folder, const QString& pattern) {
    return listFiles(folder, pattern, true);
}

} // namespace sundrask
