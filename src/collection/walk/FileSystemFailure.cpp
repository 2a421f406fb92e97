/*
 * Builds the failure's text from the system's message for the error number, keeping the number so
 * the walk can classify it.
 */
#include "collection/walk/FileSystemFailure.h"

#include <cerrno>
#include <cstring>

namespace sundrask {

FileSystemFailure::FileSystemFailure(int errorNumber)
    : Failure(QString::fromLocal8Bit(std::strerror(errorNumber))), m_errorNumber(errorNumber) {}

bool FileSystemFailure::isPermissionDenied() const {
    return m_errorNumber == EACCES || m_errorNumber == EPERM;
}

bool FileSystemFailure::isPathNotFound() const {
    // ENOTDIR also counts as not found: a file standing where a folder is needed.
    return m_errorNumber == ENOENT || m_errorNumber == ENOTDIR;
}

void failWithFileSystemError(int errorNumber) {
    throw FileSystemFailure(errorNumber);
}

} // namespace sundrask
