#pragma once

#include <QString>

#include <dirent.h>

namespace sundrask {

// Reads the entries of one folder, "." and ".." left out, in the order the file system gives
// them. Opening never blocks (a pipe or device in the folder's place is refused); every
// failure throws a FileSystemFailure with the system's error number.
class DirectoryReader {
public:
    explicit DirectoryReader(const QString& folder);
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    struct Entry {
        const char* name = nullptr; // valid until the next call of next()
        unsigned char type = DT_UNKNOWN;
        ino_t inode = 0; // the number the folder gives the entry
    };
    // The next entry; false after the last one.
    bool next(Entry& entry);

    // The open folder, for the *at() calls on its entries.
    int folderFd() const;

private:
    DIR* m_dir = nullptr;
};

} // namespace sundrask
