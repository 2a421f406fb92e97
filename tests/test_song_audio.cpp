// Where a song's audio lies, what its first frame's header claims and how long the frames it
// holds play, read from the bytes alone: frame headers of every MPEG version and layer, songs
// SoX made here at each version, and the tags and damage real songs carry around their audio.
#include "counting/tags/LengthTag.h"
#include "counting/tags/MpegFrameHeader.h"
#include "counting/tags/SongAudio.h"
#include "counting/tags/SongBytes.h"
#include "support/DecodedLength.h"
#include "support/Id3v2Tag.h"
#include "support/Mp3Frames.h"
#include "support/RunSox.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace sundrask;

Q_DECLARE_METATYPE(MpegFrameHeader::Version)

namespace {
QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// An APE tag with one item, header and footer.
QByteArray apeTag() {
    const QByteArray item = littleEndian32(5) + littleEndian32(0) + QByteArray("Title\0Hello", 11);
    const auto part = [&](quint32 flags) {
        return QByteArray("APETAGEX") + littleEndian32(2000) +
               littleEndian32(static_cast<quint32>(item.size() + 32)) + littleEndian32(1) +
               littleEndian32(flags) + QByteArray(8, '\0');
    };
    return part(0xa0000000) + item + part(0x80000000);
}

QByteArray lyrics3Tag() {
    const QByteArray body = "LYRICSBEGININD0000210LYR00005words";
    return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

QByteArray id3v1Tag() {
    return "TAG" + QByteArray(125, 'x');
}

std::optional<SongAudio> audioOf(const QByteArray& song) {
    return findSongAudio(SongBytesInMemory(song));
}

double framesPresentIn(const QByteArray& song) {
    const std::optional<SongAudio> audio = audioOf(song);
    if (!audio)
        return -1;
    return secondsOfFramesPresent(SongBytesInMemory(song), *audio).value_or(-1);
}
} // namespace

class SongAudioTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_sources.isValid());
        // One song of each MPEG version, in stereo and in mono, with SoX's Xing header.
        const QList<QStringList> recipes = {
            {"mpeg1-stereo.mp3", "44100", "2"}, {"mpeg1-mono.mp3", "48000", "1"},
            {"mpeg2-mono.mp3", "22050", "1"},   {"mpeg2-stereo.mp3", "16000", "2"},
            {"mpeg25-mono.mp3", "8000", "1"},
        };
        for (const QStringList& recipe : recipes)
            runSox({"-n", "-r", recipe.at(1), "-c", recipe.at(2), "-C", "-4.2",
                    source(recipe.at(0)), "synth", "6", "pinknoise"});
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "128", source("cbr.mp3"), "synth", "6",
                "sine", "440"});
    }

    void frameHeadersDecode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isFrame");
        QTest::addColumn<MpegFrameHeader::Version>("version");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<int>("samplesPerFrame");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<bool>("protectedByCrc");
        using V = MpegFrameHeader::Version;
        const auto frame = [](const char* name, const char* hex, V version, int layer, int bitRate,
                              int sampleRate, int frameBytes, int samples, bool mono, bool crc) {
            QTest::newRow(name) << QByteArray::fromHex(hex) << true << version << layer << bitRate
                                << sampleRate << frameBytes << samples << mono << crc;
        };
        frame("MPEG-1 III 128k 44.1k", "fffb9064", V::Mpeg1, 3, 128000, 44100, 417, 1152, false,
              false);
        frame("MPEG-1 III padded", "fffb9264", V::Mpeg1, 3, 128000, 44100, 418, 1152, false, false);
        frame("MPEG-1 III 320k 48k mono", "fffbe4c4", V::Mpeg1, 3, 320000, 48000, 960, 1152, true,
              false);
        frame("MPEG-1 II 32k with a check", "fffc1000", V::Mpeg1, 2, 32000, 44100, 104, 1152, false,
              true);
        frame("MPEG-1 I 448k", "ffffe000", V::Mpeg1, 1, 448000, 44100, 484, 384, false, false);
        frame("MPEG-2 III 64k 22.05k mono", "fff380c4", V::Mpeg2, 3, 64000, 22050, 208, 576, true,
              false);
        frame("MPEG-2 II 160k 16k", "fff4e800", V::Mpeg2, 2, 160000, 16000, 1440, 1152, false,
              true);
        frame("MPEG-2 I 256k 24k padded", "fff6e600", V::Mpeg2, 1, 256000, 24000, 516, 384, false,
              true);
        frame("MPEG-2.5 III 32k 8k mono", "ffe348c4", V::Mpeg25, 3, 32000, 8000, 288, 576, true,
              false);
        frame("MPEG-2.5 II 160k 8k padded, the longest", "ffe4ea00", V::Mpeg25, 2, 160000, 8000,
              2881, 1152, false, true);
        const auto notFrame = [](const char* name, const char* hex) {
            QTest::newRow(name) << QByteArray::fromHex(hex) << false << V::Mpeg1 << 0 << 0 << 0 << 0
                                << 0 << false << false;
        };
        notFrame("no sync", "fefb9064");
        notFrame("sync one bit short", "ffdb9064");
        notFrame("reserved version", "ffeb9064");
        notFrame("reserved layer", "fff99064");
        notFrame("free bit rate", "fffb0064");
        notFrame("forbidden bit rate", "fffbf064");
        notFrame("reserved sample rate", "fffb9c64");
    }

    void frameHeadersDecode() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isFrame);
        const std::optional<MpegFrameHeader> header =
            decodeFrameHeader(reinterpret_cast<const unsigned char*>(bytes.constData()));
        QCOMPARE(header.has_value(), isFrame);
        if (!header)
            return;
        QTEST(header->version, "version");
        QTEST(header->layer, "layer");
        QTEST(header->bitRate, "bitRate");
        QTEST(header->sampleRate, "sampleRate");
        QTEST(header->frameBytes, "frameBytes");
        QTEST(header->samplesPerFrame, "samplesPerFrame");
        QTEST(header->mono, "mono");
        QTEST(header->protectedByCrc, "protectedByCrc");
    }

    void bitRateBounds() {
        using V = MpegFrameHeader::Version;
        const QList<std::tuple<V, int, int, int>> bounds = {
            {V::Mpeg1, 1, 32000, 448000}, {V::Mpeg1, 2, 32000, 384000},
            {V::Mpeg1, 3, 32000, 320000}, {V::Mpeg2, 1, 32000, 256000},
            {V::Mpeg2, 2, 8000, 160000},  {V::Mpeg2, 3, 8000, 160000},
            {V::Mpeg25, 3, 8000, 160000},
        };
        for (const auto& [version, layer, lowest, highest] : bounds) {
            QCOMPARE(lowestBitRate(version, layer), lowest);
            QCOMPARE(highestBitRate(version, layer), highest);
        }
    }

    // SoX trusts a Xing header's count; the header is found at every version and channel mode,
    // and the frames the song holds play what a decoder plays of them, whole or cut.
    void songsOfEveryVersion_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"mpeg1-stereo.mp3", "mpeg1-mono.mp3", "mpeg2-mono.mp3",
                                 "mpeg2-stereo.mp3", "mpeg25-mono.mp3"})
            QTest::newRow(name) << name;
    }

    void songsOfEveryVersion() {
        QFETCH(QString, name);
        const QByteArray song = contentOf(source(name));
        const std::optional<SongAudio> audio = audioOf(song);
        QVERIFY(audio);
        QCOMPARE(audio->start, 0);
        QCOMPARE(audio->end, song.size());
        QVERIFY(audio->vbr && audio->vbr->kind == VbrHeader::Kind::Xing);
        // SoX's figure is the header's count, cut to the millisecond, then to the sample.
        const double sox = runSox({"--i", "-D", source(name)}).toDouble();
        QVERIFY2(
            std::fabs(*audio->headerSeconds() - sox) < 0.0015,
            qPrintable(QStringLiteral("header %1, SoX %2").arg(*audio->headerSeconds()).arg(sox)));
        QCOMPARE(audio->headerClaimsMoreThanHeld(), false);
        QVERIFY(std::fabs(*secondsOfFramesPresent(SongBytesInMemory(song), *audio) -
                          decodedSeconds(source(name))) < 0.001);

        // Cut in the middle of a frame: the frames before it are what plays.
        const QString cut = m_sources.filePath(QStringLiteral("cut-") + name);
        QVERIFY(writeWholeFile(cut, song.first(song.size() * 2 / 5)));
        const std::optional<SongAudio> cutAudio = audioOf(contentOf(cut));
        QVERIFY(cutAudio);
        QCOMPARE(cutAudio->headerClaimsMoreThanHeld(), true);
        QCOMPARE(cutAudio->headerSeconds(), audio->headerSeconds());
        QVERIFY(std::fabs(framesPresentIn(contentOf(cut)) - decodedSeconds(cut)) < 0.001);
    }

    // Around the audio: tags in front (two, one with a footer, then padding) and behind (APE,
    // Lyrics3, ID3v1); inside it, a tag and damage. None of it is audio.
    void tagsAndDamageAreNoAudio_data() {
        QTest::addColumn<QByteArray>("front");
        QTest::addColumn<QByteArray>("middle"); // put between the 10th and 11th frames
        QTest::addColumn<QByteArray>("back");
        QByteArray footed = id3v2Tag(4, {{"TIT2", id3v2TextBody("Title")}});
        footed[5] = static_cast<char>(0x10);
        footed += "3DI" + footed.mid(3, 7);
        const QByteArray stacked =
            id3v2Tag(3, {{"TLEN", id3v2TextBody("1000")}}, false, 100) + footed + QByteArray(7, 0);
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("stacked tags in front, three behind")
            << stacked << QByteArray() << apeTag() + lyrics3Tag() + id3v1Tag();
        QTest::newRow("a tag in the middle")
            << QByteArray() << id3v2Tag(3, {{"TIT2", id3v2TextBody("Next")}}) << id3v1Tag();
        // Holds what looks like a frame header, but no frame follows it.
        QTest::newRow("damage in the middle")
            << QByteArray() << "xx" + QByteArray::fromHex("fffb9064") + QByteArray(700, 'x')
            << apeTag();
        QTest::newRow("junk in front of the first frame")
            << QByteArray(3000, '\x55') + QByteArray::fromHex("fffb9064") << QByteArray()
            << QByteArray();
    }

    void tagsAndDamageAreNoAudio() {
        QFETCH(QByteArray, front);
        QFETCH(QByteArray, middle);
        QFETCH(QByteArray, back);
        const QByteArray plain = contentOf(source("mpeg1-stereo.mp3"));
        const qsizetype tenth = frameOffsets(plain).at(10);
        const QByteArray song = front + plain.first(tenth) + middle + plain.mid(tenth) + back;
        const std::optional<SongAudio> audio = audioOf(song);
        QVERIFY(audio);
        QCOMPARE(audio->start, front.size());
        QCOMPARE(audio->end, song.size() - back.size());
        QVERIFY(audio->vbr);
        QCOMPARE(audio->headerClaimsMoreThanHeld(), false);
        QCOMPARE(framesPresentIn(song), framesPresentIn(plain));
    }

    // The header's own claims: Info and VBRI like Xing; a count beyond what the bytes could
    // hold at the lowest bit rate is a claim of audio the song does not hold, even without the
    // byte count; a check after the frame header moves a Xing header by its two bytes.
    void headerClaims() {
        const QByteArray cbr = contentOf(source("cbr.mp3"));
        const QByteArray info = withFrameCountHeader(cbr, FrameCountHeader::Info);
        const QByteArray vbri =
            withFrameCountHeader(contentOf(source("mpeg1-stereo.mp3")), FrameCountHeader::Vbri);
        const double cbrSeconds = framesPresentIn(cbr);
        const QList<std::pair<QByteArray, VbrHeader::Kind>> headed = {
            {info, VbrHeader::Kind::Info}, {vbri, VbrHeader::Kind::Vbri}};
        for (const auto& [song, kind] : headed) {
            const std::optional<SongAudio> audio = audioOf(song);
            QVERIFY(audio && audio->vbr);
            QCOMPARE(audio->vbr->kind, kind);
            QCOMPARE(*audio->vbr->bytes, static_cast<quint32>(song.size()));
            QVERIFY(std::fabs(*audio->headerSeconds() - framesPresentIn(song)) < 1e-6);
            QCOMPARE(audio->headerClaimsMoreThanHeld(), false);
            QCOMPARE(audioOf(firstFrames(song, 200))->headerClaimsMoreThanHeld(), true);
        }
        QVERIFY(std::fabs(framesPresentIn(info) - cbrSeconds) < 1e-6);

        // Frame count only (flag 1), right, then far beyond what the bytes hold at 32 kbit/s.
        QByteArray countOnly = info;
        countOnly[36 + 7] = 1;
        QVERIFY(!audioOf(countOnly)->vbr->bytes);
        QCOMPARE(audioOf(countOnly)->headerClaimsMoreThanHeld(), false);
        const qsizetype frames = frameOffsets(cbr).size();
        const QByteArray half = firstFrames(countOnly, frames / 2);
        QCOMPARE(audioOf(half)->headerClaimsMoreThanHeld(), false); // 128 kbit/s: could be
        QByteArray boasting = countOnly;
        boasting.replace(36 + 8, 4, QByteArray::fromHex("00100000"));
        QCOMPARE(audioOf(boasting)->headerClaimsMoreThanHeld(), true);

        // A Xing frame with a check: the header stands two bytes further.
        const QByteArray xing = contentOf(source("mpeg1-stereo.mp3"));
        const qsizetype frameBytes = frameOffsets(xing).at(1);
        QByteArray checked =
            xing.first(4) + "\x12\x34" + xing.mid(4, frameBytes - 6) + xing.mid(frameBytes);
        checked[1] = static_cast<char>(static_cast<unsigned char>(checked.at(1)) & 0xfe);
        const std::optional<SongAudio> checkedAudio = audioOf(checked);
        QVERIFY(checkedAudio && checkedAudio->vbr && checkedAudio->first.protectedByCrc);
        QCOMPARE(checkedAudio->vbr->frames, audioOf(xing)->vbr->frames);
    }

    void songsWithoutAudio_data() {
        QTest::addColumn<QByteArray>("song");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("this is no sound\n").repeated(100);
        QTest::newRow("only a tag") << id3v2Tag(3, {{"TLEN", id3v2TextBody("1000")}});
        QTest::newRow("a tag larger than the song")
            << id3v2Tag(3, {{"TLEN", id3v2TextBody("1000")}}).replace(6, 4, "\x7f\x7f\x7f\x7f") +
                   contentOf(source("cbr.mp3"));
        QTest::newRow("the first frame beyond where it is looked for")
            << QByteArray(70000, 'x') + contentOf(source("cbr.mp3"));
    }

    void songsWithoutAudio() {
        QFETCH(QByteArray, song);
        QCOMPARE(audioOf(song).has_value(), false);
    }

    // The reading a count makes of a song: a cut song's header is no measure of its audio.
    void readingOfACutSong() {
        const QByteArray tag = id3v2Tag(3, {{"TLEN", id3v2TextBody("6000")}});
        const QByteArray whole = tag + contentOf(source("mpeg1-stereo.mp3"));
        const LengthTagReading intact = readLengthTagOfBytes(whole);
        QVERIFY(intact.hasVerdict() && intact.audioFromHeader);
        QCOMPARE(intact.headerClaimsMoreThanHeld, false);
        const LengthTagReading cut = readLengthTagOfBytes(whole.first(whole.size() / 2));
        QVERIFY(cut.hasLengthFrame);
        QCOMPARE(cut.headerClaimsMoreThanHeld, true);
        QCOMPARE(cut.audioSeconds, std::optional<double>());
        // Without a length frame, the cut shows all the same: SoX trusts the header.
        QCOMPARE(readLengthTagOfBytes(contentOf(source("mpeg1-stereo.mp3")).first(5000))
                     .headerClaimsMoreThanHeld,
                 true);
    }

private:
    QString source(const QString& name) const { return m_sources.filePath(name); }

    QTemporaryDir m_sources;
};

QTEST_GUILESS_MAIN(SongAudioTest)
#include "test_song_audio.moc"
