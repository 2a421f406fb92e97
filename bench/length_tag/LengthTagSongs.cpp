/*
 * Builds the songs for the length-frame benchmarks. SoX synthesises four short MP3s once per
 * process, and each is measured with `sox --i -D`. Each requested song copies one of these sources
 * in turn and gets a fresh ID3v2 tag: a title frame, plus a TLEN frame unless the mode is None or
 * NoClaim. NoClaim also strips the Xing header frame, and OneInAHundredCut halves every hundredth
 * song's audio.
 */
#include "length_tag/LengthTagSongs.h"

#include "counting/tags/SongAudio.h"
#include "counting/tags/SongBytes.h"
#include "support/Id3v2Tag.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sundrask {

namespace {
// Ends the whole process with status 1, so callers never receive a partial list of songs.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "length tag songs: %s\n", what);
    std::exit(1);
}

struct Source {
    QByteArray audio;
    QByteArray milliseconds; // the true length, as SoX measures the untagged song
};

QList<Source> makeSources() {
    static const QList<QStringList> recipes = {
        {"-r", "44100", "-c", "2", "-C", "-4.2", "synth", "3.2", "pinknoise"},
        {"-r", "44100", "-c", "2", "-C", "128", "synth", "2.7", "sine", "440"},
        {"-r", "22050", "-c", "1", "-C", "-2.5", "synth", "4.1", "sine", "330"},
        {"-r", "48000", "-c", "2", "-C", "192", "synth", "1.9", "sine", "880"},
    };
    QTemporaryDir scratch;
    QList<Source> sources;
    for (const QStringList& recipe : recipes) {
        const QString song = scratch.filePath(QStringLiteral("source.mp3"));
        QStringList make{"-n"};
        // The first six recipe items are the output options and go before the file name; the rest
        // is the effect. The first recipe yields `sox -n -r 44100 -c 2 -C -4.2 source.mp3 synth
        // 3.2 pinknoise`.
        make << recipe.mid(0, 6) << song << recipe.mid(6);
        if (QProcess::execute(QStringLiteral("sox"), make) != 0)
            fail("sox could not make a song");
        QProcess measure;
        measure.start(QStringLiteral("sox"), {"--i", "-D", song});
        if (!measure.waitForFinished(60000) || measure.exitCode() != 0)
            fail("sox could not measure a song");
        const double seconds = measure.readAllStandardOutput().trimmed().toDouble();
        QFile file(song);
        if (!file.open(QIODevice::ReadOnly))
            fail("could not read a song back");
        // The length is rounded to whole milliseconds, so a measured 3.2 s becomes "3200".
        sources.append({file.readAll(), QByteArray::number(std::llround(seconds * 1000))});
        // Every recipe reuses the same scratch path, so each song is removed once its bytes are
        // held.
        QFile::remove(song);
    }
    return sources;
}
// The audio without the frame holding its Xing header, when it has one.
QByteArray withoutHeaderFrame(const QByteArray& audio) {
    const std::optional<SongAudio> found = findSongAudio(SongBytesInMemory(audio));
    if (!found || !found->vbr)
        return audio;
    // Keeps the bytes before the first frame and drops exactly that frame's bytes.
    return audio.first(found->start) + audio.mid(found->start + found->first.frameBytes);
}
} // namespace

QStringList makeLengthTagSongs(const QString& folder, int count, LengthFrames frames) {
    // Being static, SoX runs only on the first call, and later calls reuse its bytes.
    static const QList<Source> sources = makeSources();
    QStringList songs;
    for (int i = 0; i < count; ++i) {
        // Sources repeat round-robin, so song 5 uses source 1 (5 % 4).
        const Source& source = sources.at(i % sources.size());
        QList<Id3v2Frame> tag{{"TIT2", id3v2TextBody("Song " + QByteArray::number(i))}};
        const bool lying = frames == LengthFrames::OneInAHundredLying && i % 100 == 99;
        // Song 98 of each hundred is made from the third source, which has a Xing header.
        const bool cut = frames == LengthFrames::OneInAHundredCut && i % 100 == 98;
        if (frames != LengthFrames::None && frames != LengthFrames::NoClaim)
            tag.append({"TLEN", id3v2TextBody(lying ? QByteArray("285.67") : source.milliseconds)});
        QByteArray audio = source.audio;
        if (frames == LengthFrames::NoClaim)
            audio = withoutHeaderFrame(audio);
        if (cut)
            audio.truncate(audio.size() / 2);
        const QString song = folder + QStringLiteral("/song-%1.mp3").arg(i, 4, 10, QChar(u'0'));
        if (!writeWholeFile(song, id3v2Tag(3, tag, false, 256) + audio))
            fail("could not write a song");
        songs.append(song);
    }
    return songs;
}

} // namespace sundrask
