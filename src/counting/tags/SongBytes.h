#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sundrask {

// A song's bytes, read where they are needed: a song may be hundreds of megabytes, and what is
// read of it is mostly its first frames and its last few bytes.
class SongBytes {
public:
    virtual ~SongBytes() = default;
    virtual qint64 size() const = 0;
    // Up to `length` bytes from `offset`, fewer only at the song's end; nothing when they cannot
    // be read.
    virtual QByteArray read(qint64 offset, qint64 length) const = 0;
};

// A song held in memory (the fuzz target and tests feed bytes).
class SongBytesInMemory : public SongBytes {
public:
    explicit SongBytesInMemory(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    QByteArray read(qint64 offset, qint64 length) const override;

private:
    QByteArray m_bytes;
};

// A song open read-only on a descriptor the caller owns; the size is taken once, when made.
class SongBytesOfFile : public SongBytes {
public:
    explicit SongBytesOfFile(int descriptor);
    qint64 size() const override { return m_size; }
    QByteArray read(qint64 offset, qint64 length) const override;

private:
    int m_descriptor;
    qint64 m_size = 0;
};

} // namespace sundrask
