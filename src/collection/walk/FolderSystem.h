#pragma once

#include "collection/walk/ListFilesInFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sundrask {

// What the folder walk and the resolution ask of the file system, in one place so that tests
// can make a chosen folder fail ("permission denied", "path not found", ...) even where the
// real file system would not, e.g. when running as root. Every member answers from the real
// file system unless a subclass says otherwise.
class FolderSystem {
public:
    virtual ~FolderSystem() = default;

    virtual bool isFolder(const QString& path);
    virtual bool canOpenFile(const QString& path);
    // The attribute bit set; throws a FileSystemFailure when the path cannot be read.
    virtual int attributes(const QString& path);
    // Whether a file that a listing has just returned has exactly the attribute value `value`;
    // throws as attributes() does. The file system as it is answers from the name alone where
    // the name settles it, without reading the file: only a name beginning with "." carries the
    // hidden bit. A test's file system that fails chosen reads answers by reading.
    virtual bool listedFileHasAttributes(const QString& path, int value);
    // Throws a FileSystemFailure when the folder cannot be listed. The names that are not valid
    // UTF-8 go to `undecodable` instead, when one is given (listSubFolders()).
    virtual QStringList subFolderNames(const QString& folder, QList<QByteArray>* undecodable);
    // The files of a folder that match `pattern`, and with `withFiles` the file on disk each
    // reaches as well. Throws a FileSystemFailure when the folder cannot be listed.
    virtual ListedFiles filesInFolder(const QString& folder, const QString& pattern,
                                      bool withFiles);
};

// The file system as it is.
FolderSystem& realFolderSystem();

} // namespace sundrask
