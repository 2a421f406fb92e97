#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sundrask {

// SoX takes an MP3's duration from a claim about it whenever the song makes one, before it
// looks at the audio: the ID3v2 length frame (TLEN; TLE in ID3v2.2), else the frame count of a
// Xing header in the first frame. Taggers get the frame wrong (seconds written where
// milliseconds belong, or hundreds of hours), and a song whose download or copy stopped
// part-way keeps the header that counts the frames of the whole song. Where a claim and the
// audio disagree, the audio decides. These routines find the audio's own length without
// decoding it.

// What a song's ID3v2 tag and its audio's first frames say about its length.
struct LengthTagReading {
    // The tag holds a length frame, the figure SoX would trust instead of the audio.
    bool hasLengthFrame = false;
    // The audio's own length in seconds, never taken from the length frame: the frame count of
    // a header that does not claim more than the song holds, else the bit rate of the first
    // frame over the audio's size. Only looked for when the tag holds a length frame; empty when
    // no audio was found or its header claims too much.
    std::optional<double> audioSeconds;
    // The audio's length is the frame count of a Xing/Info or VBRI header. Without one it is the
    // first frame's bit rate over the audio's size: exact at a constant bit rate, but at a
    // variable one it can be several times too long or too short, and SoX, measuring the song
    // without its frame, extrapolates the same way.
    bool audioFromHeader = false;
    // The lengths the audio can have: its length, from a header; from the bit rate estimate,
    // every length the audio's size gives at a bit rate its frames may have.
    double shortestSeconds = 0;
    double longestSeconds = 0;
    // The first frame's Xing, Info or VBRI header claims more audio than the song holds (the
    // song was cut short): not the header but the frames the song holds tell its length
    // (secondsOfFramesPresentIn).
    bool headerClaimsMoreThanHeld = false;
    // How far beyond the audio's length a claim may lie and still be a fair one (SongAudio.h).
    double toleranceSeconds = 0;

    // There is something to compare SoX's figure for a song with a length frame with.
    bool hasVerdict() const { return hasLengthFrame && audioSeconds.has_value(); }
};

// Reads the song's ID3v2 tag and where its audio lies, with the first frame's header. The file
// is opened read-only and never written; a pipe, a device or a folder is not read at all. A
// missing, unreadable or damaged file or tag is no failure: the answer is then simply without a
// verdict. Never throws.
LengthTagReading readLengthTag(const QString& songPath);

// The same reading of a song held in memory (the fuzz target and tests feed it bytes).
LengthTagReading readLengthTagOfBytes(const QByteArray& song);

// The length of the complete frames the song holds, what a decoder plays (SongAudio.h); nothing
// when the song can no longer be read or holds no audio. Reads the whole song, read-only.
std::optional<double> secondsOfFramesPresentIn(const QString& songPath);

// A claimed length and the audio's own differ by more than one second, or by more than a tenth
// of the audio's length. A figure that is not a number never disagrees.
bool lengthsDisagree(double claimedSeconds, double audioSeconds);

// SoX's figure for a song with a length frame is not its audio's length: it disagrees with it,
// and is none of the lengths the audio can have. Against a header that is lengthsDisagree;
// against the bit rate estimate of a song without a header, only a figure no bit rate could
// explain counts, so a right frame of a variable bit rate song is never traded for a worse
// estimate, while seconds written as milliseconds or hundreds of hours are still caught. False
// without a verdict.
bool tagDisagreesWithAudio(double soxSeconds, const LengthTagReading& reading);

} // namespace sundrask
