#pragma once

#include "base/ErrorTrap.h"

namespace sundrask {

// A failure of a file-system call that keeps the system's error number, so the folder walk can
// tell "permission denied" and "path not found" from other errors. The box shows its text like
// any other failure.
class FileSystemFailure : public Failure {
public:
    explicit FileSystemFailure(int errorNumber);

    int errorNumber() const { return m_errorNumber; }
    bool isPermissionDenied() const;
    bool isPathNotFound() const;

private:
    int m_errorNumber;
};

// Throws a FileSystemFailure for an errno value.
[[noreturn]] void failWithFileSystemError(int errorNumber);

} // namespace sundrask
