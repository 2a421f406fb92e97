#pragma once

#include <QString>

#include <sys/types.h>

namespace sundrask {

// Local (Unix) stream sockets named by a path of any length: a socket address holds at most
// 107 bytes, so a longer path is reached through a descriptor of its folder
// (/proc/self/fd/N/name), which names the same file.
namespace LocalSocket {

// Binds `fd` to `path`; 0, or the errno of the failure.
int bindTo(int fd, const QString& path);
// Starts connecting the non-blocking `fd` to `path`; 0, or the errno (EAGAIN: the listener's
// queue is full; ECONNREFUSED: nobody listens; ENOENT: there is no socket).
int connectTo(int fd, const QString& path);

// A socket descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

} // namespace LocalSocket

} // namespace sundrask
