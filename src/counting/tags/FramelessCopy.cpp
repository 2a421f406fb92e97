#include "counting/tags/FramelessCopy.h"

#include "base/ErrorTrap.h"
#include "counting/tags/LengthFrame.h"
#include "counting/tags/LengthTag.h"
#include "counting/tags/ReadOnlySong.h"

#include <QFile>

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>

#include <cerrno>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace sundrask {

namespace {

// Copies every byte from one descriptor to the other; the errno value of the first failure of
// the reading side (negative) or the writing side (positive), or 0.
int copyBytes(int from, int to) {
    std::vector<char> buffer(1 << 18);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        const char* next = buffer.data();
        ssize_t left = got;
        while (left > 0) {
            const ssize_t written = ::write(to, next, static_cast<size_t>(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            next += written;
            left -= written;
        }
    }
}

// The song's tag holds a length frame; false when it does not or cannot be read.
bool streamHoldsLengthFrame(TagLib::IOStream& stream) {
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    return holdsLengthFrame(file);
}

// Takes the length frames out of the tag and saves it once; false when the library would not.
bool saveWithoutLengthFrames(TagLib::IOStream& stream) {
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid() || !file.hasID3v2Tag())
        return false;
    // ID3v2.2's "TLE" is read as "TLEN" (see holdsLengthFrame).
    file.ID3v2Tag()->removeFrames("TLEN");
    // Written as ID3v2.4 (the library writes no ID3v2.2); the other tags stay as they are. A
    // tag left empty is removed whole.
    if (file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                  TagLib::File::DoNotDuplicate))
        return true;
    // A tag the library can read but not write again: without it there is no frame.
    return file.strip(TagLib::MPEG::File::ID3v2);
}

// Takes every length frame out of the song's tag. Some songs carry several ID3v2 tags one
// after the other, and removing a tag that held only the length frame brings the next one to
// the front, where SoX reads it: the removal goes on until the tag in front holds none, a few
// rounds at most. False when the library would not do it.
bool removeLengthFrames(TagLib::IOStream& stream) {
    try {
        for (int round = 0; round < 8; ++round) {
            if (!streamHoldsLengthFrame(stream))
                return true;
            if (!saveWithoutLengthFrames(stream))
                return false;
        }
        return !streamHoldsLengthFrame(stream);
    } catch (...) {
        return false;
    }
}

// The same for the file open on `descriptor`, which the stream takes over and closes.
bool removeLengthFrames(int descriptor) {
    TagLib::FileStream stream(descriptor, false);
    if (!stream.isOpen()) {
        ::close(descriptor);
        return false;
    }
    return !stream.readOnly() && removeLengthFrames(stream);
}

} // namespace

QString copyWithoutLengthFrame(const QString& songPath, const QString& folder, qsizetype index) {
    const int song = openSongReadOnly(songPath);
    if (song < 0)
        return {};
    const QString copyPath = folder + QStringLiteral("/liar-%1.mp3").arg(index);
    const QByteArray copyName = QFile::encodeName(copyPath);
    const int copy =
        ::open(copyName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (copy < 0) {
        const int error = errno;
        ::close(song);
        failWithErrno(error);
    }

    const int copied = copyBytes(song, copy);
    ::close(song);
    if (copied != 0 || ::lseek(copy, 0, SEEK_SET) != 0) {
        const int error = copied > 0 ? copied : errno;
        ::close(copy);
        ::unlink(copyName.constData());
        if (copied > 0)
            failWithErrno(error);
        return {};
    }

    // Checked again from the file as saved: only a copy without any length frame is measured.
    if (!removeLengthFrames(copy) || readLengthTag(copyPath).hasLengthFrame) {
        ::unlink(copyName.constData());
        return {};
    }
    return copyPath;
}

QByteArray withoutLengthFrame(const QByteArray& song) {
    if (song.size() > static_cast<qsizetype>(std::numeric_limits<unsigned int>::max()))
        return {};
    TagLib::ByteVectorStream stream(
        TagLib::ByteVector(song.constData(), static_cast<unsigned int>(song.size())));
    if (!removeLengthFrames(stream))
        return {};
    const TagLib::ByteVector* saved = stream.data();
    return QByteArray(saved->data(), static_cast<qsizetype>(saved->size()));
}

} // namespace sundrask
