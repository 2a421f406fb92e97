#pragma once

#include <QString>

#include <sys/types.h>

namespace sundrask {

// The lock whose holder is the running window of a session: an exclusive flock() on the
// channel's lock file. The kernel lets go of it when the holder ends, however it ends, so a
// copy that crashed leaves nothing that keeps the next one from taking over.
class SessionLock {
public:
    SessionLock() = default;
    ~SessionLock();
    SessionLock(SessionLock&& other) noexcept;
    SessionLock& operator=(SessionLock&& other) noexcept;
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    enum class Outcome { Taken, HeldByAnother, Failed };
    // Tries once, without waiting. A lock file that is a link or belongs to another user is
    // refused (Failed, with the reason in `problem`).
    Outcome tryTake(const QString& lockPath, QString* problem = nullptr);

    bool isHeld() const { return m_fd >= 0; }
    void release();

    // The lock file last tried.
    const QString& path() const { return m_path; }
    // False once the held lock file was removed or replaced: a lock on a file that has no name
    // any more keeps no later start out.
    bool isInPlace() const;

private:
    int m_fd = -1;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace sundrask
