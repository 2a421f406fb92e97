#include "collection/DirectoryReader.h"
#include "collection/FileTests.h"
#include "collection/NameOrder.h"
#include "collection/NativePath.h"
#include "collection/NormalizePath.h"
#include "collection/OpenAt.h"
#include "collection/PeriodicYield.h"
#include "collection/WildcardPattern.h"

#include <QFile>

QStringList ListFilesInFolder(const QString& folder, const QString& pattern) {
    const WildcardPattern wanted(pattern);
    DirectoryReader reader(folder);
    // The whole path the program will keep for a name is tested as an open of it would be: a
    // file the folder can list is still left out when that path is too long to open.
    const qsizetype pathBeforeName = QFile::encodeName(NormalizePath(folder + u'/')).size();
    QStringList names;
    PeriodicYield yield; // a folder may hold tens of thousands of files
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        yield.yieldWhenDue();
        if (entry.type == DT_DIR || !FitsPathLimit(pathBeforeName + qstrlen(entry.name)))
            continue;
        const QString name = QFile::decodeName(entry.name);
        if (!wanted.matches(name))
            continue;
        // The name as the program will use it: bytes that are not valid UTF-8 do not survive
        // the round trip, so such a file is left out rather than listed under a name that
        // cannot be opened again.
        if (opensAsRegularFileAt(reader.folderFd(), QFile::encodeName(name).constData()))
            names.append(name);
    }
    sortNamesIgnoringCase(names);
    return names;
}
