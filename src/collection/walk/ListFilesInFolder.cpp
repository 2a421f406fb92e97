#include "collection/walk/ListFilesInFolder.h"
#include "base/FileTests.h"
#include "base/NativePath.h"
#include "base/OpenAt.h"
#include "base/PeriodicYield.h"
#include "base/SortInPieces.h"
#include "collection/NormalizePath.h"
#include "collection/walk/DirectoryReader.h"
#include "collection/walk/FolderEntryFiles.h"
#include "collection/walk/NameOrder.h"
#include "collection/walk/WildcardPattern.h"

#include <QFile>

#include <algorithm>

namespace sundrask {

namespace {
void sortByName(ListedFiles& listed, PeriodicYield& yield) {
    if (listed.files.isEmpty()) {
        sortNamesIgnoringCase(listed.names, yield);
        return;
    }
    // Each file sorted together with its name: moved, never copied, which a folder of hundreds
    // of thousands of names would feel.
    struct Named {
        QString name;
        std::optional<FileOnDisk> file;
    };
    QList<Named> named;
    named.reserve(listed.names.size());
    for (qsizetype i = 0; i < listed.names.size(); ++i)
        named.append({std::move(listed.names[i]), listed.files.at(i)});
    sortInPieces(
        named,
        [](const Named& a, const Named& b) { return goesBeforeIgnoringCase(a.name, b.name); },
        [&] { yield.yieldWhenDue(); });
    for (qsizetype i = 0; i < named.size(); ++i) {
        listed.names[i] = std::move(named[i].name);
        listed.files[i] = named.at(i).file;
    }
}

// Whether the entry (not a folder) is a file a listing would take, were its name usable.
bool isRegularFileEntry(const DirectoryReader& reader, const DirectoryReader::Entry& entry) {
    return entry.type == DT_REG || opensAsRegularFileAt(reader.folderFd(), entry.name);
}

ListedFiles listFiles(const QString& folder, const QString& pattern, bool withFiles) {
    const WildcardPattern wanted(pattern);
    DirectoryReader reader(folder);
    std::optional<FolderEntryFiles> entryFiles;
    if (withFiles)
        entryFiles.emplace(reader.folderFd());
    // The whole path the program will keep for a name is tested as an open of it would be: a
    // file the folder can list is still left out when that path is too long to open.
    const QByteArray pathBeforeName = QFile::encodeName(normalizePath(folder + u'/'));
    ListedFiles listed;
    const auto leaveOut = [&](const char* name, UnusablePath::Reason reason) {
        listed.leftOut.append({pathBeforeName + name, reason});
    };
    PeriodicYield yield; // a folder may hold tens of thousands of files
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        yield.yieldWhenDue();
        if (entry.type == DT_DIR)
            continue;
        const qsizetype length = qstrlen(entry.name);
        const bool fits = fitsPathLimit(pathBeforeName.size() + length);
        const bool ascii = std::all_of(entry.name, entry.name + length,
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const QString name =
            ascii ? QString::fromLatin1(entry.name, length) : QFile::decodeName(entry.name);
        if (!wanted.matches(name))
            continue;
        if (!fits) {
            if (isRegularFileEntry(reader, entry))
                leaveOut(entry.name, UnusablePath::Reason::PathTooLong);
            continue;
        }
        // The name as the program will use it: bytes that are not valid UTF-8 do not survive
        // the round trip, so such a file is left out rather than listed under a name that
        // cannot be opened again. ASCII always survives it.
        if (!ascii && QFile::encodeName(name) != entry.name) {
            if (isRegularFileEntry(reader, entry))
                leaveOut(entry.name, UnusablePath::Reason::NameNotUtf8);
            continue;
        }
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
    sortByName(listed, yield);
    std::sort(listed.leftOut.begin(), listed.leftOut.end(),
              [](const UnusablePath& a, const UnusablePath& b) { return a.path < b.path; });
    return listed;
}
} // namespace

QStringList listFilesInFolder(const QString& folder, const QString& pattern) {
    return listFiles(folder, pattern, false).names;
}

ListedFiles listFilesOnDiskInFolder(const QString& folder, const QString& pattern) {
    return listFiles(folder, pattern, true);
}

ListedFiles listFilesInFolder(const QString& folder, const QString& pattern, bool withFiles) {
    return listFiles(folder, pattern, withFiles);
}

} // namespace sundrask
