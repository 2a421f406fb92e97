#include "counting/tags/SongAudio.h"

#include "counting/tags/SongBytes.h"

#include <QByteArrayView>

namespace sundrask {

namespace {
// How far behind the front tags the first frame is looked for: a decoder searches on through
// junk, but a song whose first frame lies further is nothing this check can judge.
constexpr qint64 FirstFrameSearch = 64 * 1024;
// What is read at once: little at the front, where a tag and a frame or two are all that is
// needed, much when walking over every frame.
constexpr qint64 FrontReads = 16 * 1024;
constexpr qint64 WalkReads = 256 * 1024;

// A window over the song's bytes that reads ahead, so a walk over them frame by frame reads
// the song in large pieces.
class Window {
public:
    Window(const SongBytes& song, qint64 end, qint64 readAhead)
        : m_song(song), m_end(end), m_readAhead(readAhead) {}

    // The `length` bytes at `offset`, or null when they are not all before the end or cannot
    // be read. Valid until the next call.
    const unsigned char* at(qint64 offset, qint64 length) {
        if (offset < 0 || length > m_end - offset)
            return nullptr;
        if (offset < m_offset || offset + length > m_offset + m_bytes.size()) {
            m_offset = offset;
            m_bytes = m_song.read(offset, std::min(m_end - offset, std::max(length, m_readAhead)));
            if (m_bytes.size() < length) {
                m_failed = true;
                return nullptr;
            }
        }
        return reinterpret_cast<const unsigned char*>(m_bytes.constData()) + (offset - m_offset);
    }
    QByteArrayView view(qint64 offset, qint64 length) {
        const unsigned char* bytes = at(offset, length);
        return bytes ? QByteArrayView(bytes, length) : QByteArrayView();
    }
    // A read failed: what was found is not the song's.
    bool failed() const { return m_failed; }

private:
    const SongBytes& m_song;
    qint64 m_end;
    qint64 m_readAhead;
    qint64 m_offset = 0;
    QByteArray m_bytes;
    bool m_failed = false;
};

// The size of the ID3v2 tag at `offset`, header and footer included; 0 when none begins there.
qint64 id3v2TagSize(Window& window, qint64 offset) {
    const unsigned char* tag = window.at(offset, 10);
    if (!tag || tag[0] != 'I' || tag[1] != 'D' || tag[2] != '3' || tag[3] == 0xff || tag[4] == 0xff)
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        if (tag[i] & 0x80)
            return 0;
        size = (size << 7) | tag[i];
    }
    const bool footer = (tag[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

// The frame header at `offset` when it belongs to `stream` (any stream when null) and the whole
// frame lies before the end or is the last thing in it.
std::optional<MpegFrameHeader> frameAt(Window& window, qint64 offset,
                                       const MpegFrameHeader* stream = nullptr) {
    const unsigned char* bytes = window.at(offset, 4);
    if (!bytes)
        return std::nullopt;
    const std::optional<MpegFrameHeader> header = decodeFrameHeader(bytes);
    if (!header || (stream && !header->sameStreamAs(*stream)))
        return std::nullopt;
    return header;
}

// A frame begins at `offset` and the stream goes on behind it: another frame of the same
// stream follows, or the song ends within the next frame header's bytes. What a decoder asks
// before it trusts a sync word found by searching.
std::optional<MpegFrameHeader> chainedFrameAt(Window& window, qint64 offset, qint64 end,
                                              const MpegFrameHeader* stream = nullptr) {
    const std::optional<MpegFrameHeader> header = frameAt(window, offset, stream);
    if (!header)
        return std::nullopt;
    const qint64 next = offset + header->frameBytes;
    if (next + 4 > end || frameAt(window, next, &*header))
        return header;
    return std::nullopt;
}

// The size of the tag that ends at `end`: ID3v1, an APE tag or Lyrics3 (version 2), or 0.
qint64 trailingTagSize(const SongBytes& song, qint64 start, qint64 end) {
    if (end - start < 15)
        return 0;
    const qint64 tailSize = std::min<qint64>(end - start, 128);
    const QByteArray tail = song.read(end - tailSize, tailSize);
    if (tail.size() != tailSize)
        return 0;
    const QByteArrayView last(tail);
    if (tailSize == 128 && last.first(3) == "TAG")
        return 128;
    if (tailSize >= 32 && last.sliced(tailSize - 32, 8) == "APETAGEX") {
        const auto little32 = [&](qsizetype at) {
            quint32 value = 0;
            for (qsizetype i = at + 3; i >= at; --i)
                value = (value << 8) | static_cast<unsigned char>(last.at(i));
            return value;
        };
        const qsizetype footer = tailSize - 32;
        // The size counts the items and the footer; a header, when flagged, comes on top.
        const qint64 size = static_cast<qint64>(little32(footer + 12)) +
                            ((little32(footer + 20) & 0x80000000u) != 0 ? 32 : 0);
        return size >= 32 && size <= end - start ? size : 0;
    }
    if (last.last(9) == "LYRICS200") {
        qint64 size = 0;
        for (const char digit : last.sliced(tailSize - 15, 6)) {
            if (digit < '0' || digit > '9')
                return 0;
            size = size * 10 + (digit - '0');
        }
        size += 15;
        return size <= end - start ? size : 0;
    }
    return 0;
}
} // namespace

double SongAudio::longestPossibleSeconds() const {
    return static_cast<double>(end - start) * 8.0 / lowestBitRate(first.version, first.layer);
}

std::optional<double> SongAudio::headerSeconds() const {
    if (!vbr)
        return std::nullopt;
    return vbrHeaderSeconds(*vbr, first);
}

bool SongAudio::headerClaimsMoreThanHeld() const {
    if (!vbr)
        return false;
    // Encoders count the bytes of the frames, some the tags at the end too: only a count beyond
    // everything behind the first frame is a song cut short.
    if (vbr->bytes && *vbr->bytes > size - start)
        return true;
    return *headerSeconds() > longestPossibleSeconds() + toleranceSeconds();
}

std::optional<SongAudio> findSongAudio(const SongBytes& song) {
    const qint64 size = song.size();
    Window window(song, size, FrontReads);
    SongAudio audio;
    // The tags in front, one after the other, and the zeros that pad them.
    qint64 offset = 0;
    for (qint64 tag = id3v2TagSize(window, offset); tag > 0; tag = id3v2TagSize(window, offset)) {
        if (tag > size - offset)
            return std::nullopt; // a tag larger than the song: no audio behind it
        offset += tag;
    }
    for (const unsigned char* zero = window.at(offset, 1); zero && *zero == 0;
         zero = window.at(offset, 1))
        ++offset;

    audio.size = size;
    audio.end = size;
    for (int tag = 0; tag < 4; ++tag) {
        const qint64 trailing = trailingTagSize(song, offset, audio.end);
        if (trailing == 0)
            break;
        audio.end -= trailing;
    }

    const qint64 searchEnd = std::min(audio.end, offset + FirstFrameSearch);
    for (audio.start = offset; audio.start < searchEnd; ++audio.start) {
        const std::optional<MpegFrameHeader> first = chainedFrameAt(window, audio.start, audio.end);
        if (first) {
            audio.first = *first;
            break;
        }
        if (window.failed())
            return std::nullopt;
    }
    if (audio.start >= searchEnd)
        return std::nullopt;
    const qint64 frameBytes = std::min<qint64>(audio.first.frameBytes, audio.end - audio.start);
    audio.vbr = readVbrHeader(window.view(audio.start, frameBytes), audio.first);
    return audio;
}

std::optional<double> secondsOfFramesPresent(const SongBytes& song, const SongAudio& audio) {
    Window window(song, audio.end, WalkReads);
    double seconds = 0;
    qint64 offset = audio.start;
    if (audio.vbr)
        offset += audio.first.frameBytes;
    while (offset + 4 <= audio.end) {
        // In step, any frame counts: a song joined from two may change its sample rate.
        if (const std::optional<MpegFrameHeader> frame = frameAt(window, offset)) {
            if (offset + frame->frameBytes > audio.end)
                break; // cut short
            seconds += frame->seconds();
            offset += frame->frameBytes;
            continue;
        }
        if (window.failed())
            return std::nullopt;
        // Lost: a tag in the middle is passed over whole, anything else up to the next frame
        // that the stream goes on behind.
        if (const qint64 tag = id3v2TagSize(window, offset); tag > 0) {
            offset += tag;
            continue;
        }
        do
            ++offset;
        while (offset + 4 <= audio.end &&
               !chainedFrameAt(window, offset, audio.end, &audio.first) && !window.failed());
    }
    if (window.failed())
        return std::nullopt;
    return seconds;
}

} // namespace sundrask
