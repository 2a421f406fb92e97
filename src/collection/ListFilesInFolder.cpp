#include "base/PeriodicYield.h"
#include "collection/DirectoryReader.h"
#include "collection/FileTests.h"
#include "collection/NameOrder.h"
#include "collection/OpenAt.h"
#include "collection/WildcardPattern.h"

#include <QFile>

QStringList ListFilesInFolder(const QString& folder, const QString& pattern) {
    const WildcardPattern wanted(pattern);
    DirectoryReader reader(folder);
    QStringList names;
    PeriodicYield yield; // a folder may hold tens of thousands of files
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        yield.yieldWhenDue();
        if (entry.type == DT_DIR)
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
