// A song's ID3v2 length frame against its audio, with the real SoX on songs made here: SoX
// trusts the frame, the tag reader finds the audio's own length, and SoX measures the private
// copy without the frame truly. The user's songs are only ever read.
#include "base/ErrorTrap.h"
#include "counting/tags/FramelessCopy.h"
#include "counting/tags/LengthTag.h"
#include "support/Id3v2Tag.h"
#include "support/Mp3Frames.h"
#include "support/RunSox.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
// What SoX's information mode says the song lasts, as it prints it.
QByteArray soxDuration(const QString& song) {
    return runSox({"--i", "-D", song});
}

// The SHA-256 of the whole file, as hex. Together with the modification time, it shows that
// reading or copying a song left that song's bytes unchanged.
QByteArray checksum(const QString& path) {
    return QCryptographicHash::hash(contentOf(path), QCryptographicHash::Sha256).toHex();
}

} // namespace

// The songs made in initTestCase stay in m_sources for the whole run. Every test writes its tagged
// or damaged songs into its own temporary folders, so the sources are only read after they are
// made.
class LengthTagTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_sources.isValid());
        // The two negative -C figures give the two songs that the data rows treat as variable bit
        // rate, and 128 gives the constant-rate one. The check that reading.audioFromHeader
        // follows the "vbr" prefix of the name depends on this.
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "-4.2", source("vbr-stereo.mp3"), "synth",
                "9.5", "pinknoise"});
        runSox({"-n", "-r", "22050", "-c", "1", "-C", "-2.5", source("vbr-mono.mp3"), "synth",
                "5.2", "sine", "330"});
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "128", source("cbr.mp3"), "synth", "6.3",
                "sine", "440"});
        // cbr-bare is cbr.mp3 without its first frame, and is the song that the rows call "CBR
        // without a VBR header". If the helper gives back nothing, the test stops here rather than
        // writing an empty song.
        const QByteArray bare = withoutFirstFrame(contentOf(source("cbr.mp3")));
        QVERIFY(!bare.isEmpty());
        QVERIFY(writeWholeFile(source("cbr-bare.mp3"), bare));
        // The songs as made last what they were made to last, to a tenth of a second.
        const QList<std::pair<const char*, double>> made = {{"vbr-stereo.mp3", 9.5},
                                                            {"vbr-mono.mp3", 5.2},
                                                            {"cbr.mp3", 6.3},
                                                            {"cbr-bare.mp3", 6.3}};
        // One dropped frame shortens a song by a few hundredths of a second at most, well inside
        // the 0.1 s tolerance. That is why cbr-bare is held to the same 6.3 s as cbr.mp3.
        for (const auto& [name, seconds] : made)
            QVERIFY2(std::fabs(soxDuration(source(name)).toDouble() - seconds) < 0.1, name);
    }

    void soxTrustsTheFrameAndTheAudioDecides_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("unsynchronised");
        // When set, a binary frame is placed ahead of the length frame, so the reader must step
        // over a frame it does not understand before it reaches the length frame.
        QTest::addColumn<bool>("withBinaryFrame");
        // The frame's text; empty for the song's true length in milliseconds.
        QTest::addColumn<QByteArray>("lengthText");
        // Whether SoX's figure, once taken from the frame, is far enough from the audio's own
        // length for lengthsDisagree and tagDisagreesWithAudio to report it.
        QTest::addColumn<bool>("lies");

        // SoX reads "285.67" as milliseconds and keeps the whole part, giving 0.285 s against
        // roughly 9.5 s of audio.
        QTest::newRow("VBR, seconds where milliseconds belong, ID3v2.3")
            << "vbr-stereo.mp3" << 3 << false << false << QByteArray("285.67") << true;
        // 1080000000 ms is 1,080,000 s, which is 300 hours.
        QTest::newRow("VBR, hundreds of hours, ID3v2.4 syncsafe sizes")
            << "vbr-stereo.mp3" << 4 << false << true << QByteArray("1080000000") << true;
        // ID3v2.2 uses three-letter frame names, so the test builds TLE and TT2 in place of TLEN
        // and TIT2.
        QTest::newRow("VBR, TLE of ID3v2.2")
            << "vbr-mono.mp3" << 2 << false << true << QByteArray("1234") << true;
        QTest::newRow("CBR, unsynchronised ID3v2.3")
            << "cbr.mp3" << 3 << true << true << QByteArray("2000") << true;
        QTest::newRow("VBR, unsynchronised ID3v2.4")
            << "vbr-mono.mp3" << 4 << true << true << QByteArray("99999") << true;
        // A claimed 6 ms against about 6.3 s of audio, on a song whose length can only be
        // estimated from its bit rate.
        QTest::newRow("CBR without a VBR header: bit rate over size")
            << "cbr-bare.mp3" << 3 << false << false << QByteArray("6") << true;
        // An empty length text stands for the true length. That length is filled in from SoX's own
        // measurement of the untagged song before the tag is built.
        QTest::newRow("VBR, right frame")
            << "vbr-stereo.mp3" << 3 << false << false << QByteArray() << false;
        QTest::newRow("CBR without a VBR header, right frame, ID3v2.4")
            << "cbr-bare.mp3" << 4 << false << true << QByteArray() << false;
    }

    void soxTrustsTheFrameAndTheAudioDecides() {
        QFETCH(QString, source);
        QFETCH(int, version);
        QFETCH(bool, unsynchronised);
        QFETCH(bool, withBinaryFrame);
        QFETCH(QByteArray, lengthText);
        QFETCH(bool, lies);

        // Measured on the untagged source, so this figure can only come from the audio.
        const QByteArray trueDuration = soxDuration(this->source(source));
        const double trueSeconds = trueDuration.toDouble();
        // For example, a true length of 5.2 s becomes the text "5200", so the frame agrees with
        // the audio and the row expects no disagreement.
        if (lengthText.isEmpty())
            lengthText = QByteArray::number(std::llround(trueSeconds * 1000));
        QList<Id3v2Frame> frames;
        if (withBinaryFrame)
            frames.append(id3v2BinaryFrame(version));
        // The length frame is followed by a title frame, so it is never the last frame in the tag.
        frames.append(
            {version == 2 ? QByteArray("TLE") : QByteArray("TLEN"), id3v2TextBody(lengthText)});
        frames.append({version == 2 ? QByteArray("TT2") : QByteArray("TIT2"),
                       id3v2TextBody("A song's title")});

        // The copy goes into a folder of its own, so the test can show that the copy is the only
        // thing written there.
        QTemporaryDir songs;
        QTemporaryDir working;
        QVERIFY(songs.isValid() && working.isValid());
        // Named as users name songs: nothing of the name may reach the copy's name.
        const QString song = songs.filePath(QStringLiteral("it's $(a) \"song\"\n.mp3"));
        QVERIFY(writeTaggedSong(this->source(source), song,
                                id3v2Tag(version, frames, unsynchronised, 64)));
        // Making the song read-only means any attempt to open it for writing fails. The checksum
        // and modification time taken next then show that it was only read.
        QVERIFY(::chmod(QFile::encodeName(song).constData(), 0444) == 0);
        const QByteArray before = checksum(song);
        const QDateTime modifiedBefore = QFileInfo(song).lastModified();

        // The fault: SoX takes the frame's figure (whole milliseconds) over the audio.
        const double soxSeconds = soxDuration(song).toDouble();
        // SoX keeps whole milliseconds of the frame's text. For example, floor(285.67) = 285 gives
        // 0.285 s, and SoX must match that to within a millisecond.
        const double claimed = std::floor(lengthText.toDouble()) / 1000.0;
        QVERIFY2(
            std::fabs(soxSeconds - claimed) < 0.001,
            qPrintable(QStringLiteral("SoX says %1, the frame %2").arg(soxSeconds).arg(claimed)));

        const LengthTagReading reading = readLengthTag(song);
        QVERIFY(reading.hasLengthFrame);
        QVERIFY(reading.audioSeconds.has_value());
        // The tag reader ignores the frame and must land within a second of SoX's measurement of
        // the untagged audio.
        QVERIFY2(
            std::fabs(*reading.audioSeconds - trueSeconds) < 1.0,
            qPrintable(
                QStringLiteral("audio %1, true %2").arg(*reading.audioSeconds).arg(trueSeconds)));
        // The reader that takes bytes already in memory must reach the same result as the one that
        // reads the file.
        const LengthTagReading inMemory = readLengthTagOfBytes(contentOf(song));
        QCOMPARE(inMemory.hasLengthFrame, true);
        QCOMPARE(inMemory.audioSeconds, reading.audioSeconds);
        // For the "right frame" rows, soxSeconds equals the true length to within a millisecond,
        // so both checks must report agreement.
        QCOMPARE(lengthsDisagree(soxSeconds, *reading.audioSeconds), lies);
        // SoX gives a song of a variable bit rate a Xing header, one of a constant rate none.
        QCOMPARE(reading.audioFromHeader, source.startsWith(QStringLiteral("vbr")));
        QCOMPARE(tagDisagreesWithAudio(soxSeconds, reading), lies);
        // A header gives one exact length, while a bit-rate estimate gives a range. So the bounds
        // meet exactly when audioFromHeader is set, and they always enclose audioSeconds.
        QVERIFY(reading.shortestSeconds <= *reading.audioSeconds &&
                *reading.audioSeconds <= reading.longestSeconds);
        QCOMPARE(reading.shortestSeconds == reading.longestSeconds, reading.audioFromHeader);

        // The copy's name comes only from the number passed in ("liar-7"), never from the song's
        // name, which holds quotes, $( ) and a newline.
        const QString copy = copyWithoutLengthFrame(song, working.path(), 7);
        QCOMPARE(copy, working.filePath(QStringLiteral("liar-7.mp3")));
        QCOMPARE(QDir(working.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("liar-7.mp3")});
        struct stat copyInfo {};
        QCOMPARE(::lstat(QFile::encodeName(copy).constData(), &copyInfo), 0);
        // Owner read and write only, whatever the song's own 0444 mode.
        QCOMPARE(copyInfo.st_mode & 07777, 0600u);
        // The copy is the same audio with no frame to trust: SoX measures it to the sample as
        // it measures the song before it was tagged.
        QCOMPARE(soxDuration(copy), trueDuration);
        // The in-memory stripping and the file copy must produce the same bytes.
        QCOMPARE(withoutLengthFrame(contentOf(song)), contentOf(copy));
        const LengthTagReading ofCopy = readLengthTag(copy);
        QCOMPARE(ofCopy.hasLengthFrame, false);
        // Without a length frame there is nothing to check, so the copy gets no audio reading at
        // all.
        QCOMPARE(ofCopy.audioSeconds, std::optional<double>());

        // Both checks come after SoX, the tag readers and the copy have all run on the song.
        QCOMPARE(checksum(song), before);
        QCOMPARE(QFileInfo(song).lastModified(), modifiedBefore);
    }

    void stackedTagsLoseEveryLengthFrameThatComesToTheFront() {
        // Some taggers put a new tag in front of the old one. SoX reads the tag in front only;
        // taking out a tag that held nothing but the length frame brings the next one there.
        QTemporaryDir songs;
        const QString song = songs.filePath(QStringLiteral("stacked.mp3"));
        // The front two tags hold only a length frame each (285 and 400 ms), and the third holds
        // 500 ms plus a title. Removing length frames brings each following tag to the front in
        // turn.
        const QByteArray tags =
            id3v2Tag(3, {{"TLEN", id3v2TextBody("285")}}) +
            id3v2Tag(4, {{"TLEN", id3v2TextBody("400")}}) +
            id3v2Tag(3, {{"TLEN", id3v2TextBody("500")}, {"TIT2", id3v2TextBody("Title")}});
        QVERIFY(writeTaggedSong(source("vbr-stereo.mp3"), song, tags));
        // SoX reads the front tag only: 285 ms, that is 0.285 s.
        QVERIFY(std::fabs(soxDuration(song).toDouble() - 0.285) < 0.001);

        const QString copy = copyWithoutLengthFrame(song, songs.path(), 1);
        // Here the copy is written into the song's own folder.
        QCOMPARE(copy, songs.filePath(QStringLiteral("liar-1.mp3")));
        QCOMPARE(soxDuration(copy), soxDuration(source("vbr-stereo.mp3")));
        QCOMPARE(readLengthTag(copy).hasLengthFrame, false);
        QCOMPARE(withoutLengthFrame(contentOf(song)), contentOf(copy));
    }

    void withoutALengthFrameThereIsNothingToCheck_data() {
        QTest::addColumn<QByteArray>("tag");
        QTest::newRow("no tag at all") << QByteArray();
        QTest::newRow("ID3v2.3 without a length frame")
            << id3v2Tag(3, {{"TIT2", id3v2TextBody("Title")}, {"TXXX", id3v2TextBody("TLEN")}});
        QTest::newRow("ID3v2.2 without a length frame")
            << id3v2Tag(2, {{"TT2", id3v2TextBody("Title")}});
    }

    void withoutALengthFrameThereIsNothingToCheck() {
        QFETCH(QByteArray, tag);
        QTemporaryDir songs;
        const QString song = songs.filePath(QStringLiteral("song.mp3"));
        QVERIFY(writeTaggedSong(source("vbr-stereo.mp3"), song, tag));
        const LengthTagReading reading = readLengthTag(song);
        QCOMPARE(reading.hasLengthFrame, false);
        QCOMPARE(reading.audioSeconds, std::optional<double>());
        // With neither a length frame nor an audio reading there is no verdict.
        QCOMPARE(reading.hasVerdict(), false);
    }

    void damagedSongsGiveNoVerdict_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("hasLengthFrame");
        const QByteArray lengthTag = id3v2Tag(3, {{"TLEN", id3v2TextBody("285")}});
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("a tag header claiming more than there is")
            << QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) << false;
        // A length frame followed by zeros: the frame is found, but no audio length can be read.
        QTest::newRow("length frame, then no audio") << lengthTag + QByteArray(4096, '\0') << true;
        QTest::newRow("length frame, then text") << lengthTag + QByteArray(5000, 'x') << true;
        QTest::newRow("length frame, then nothing") << lengthTag << true;
        QByteArray bigFrame = id3v2Tag(3, {{"TLEN", id3v2TextBody("285")}});
        // Four bytes at offset 14, just after the 10-byte tag header and the 4-byte frame name,
        // are overwritten. The row name says this makes the frame claim more than its tag holds,
        // so the length frame is not reported.
        bigFrame.replace(14, 4, QByteArray("\x7f\xff\xff\xff", 4));
        QTest::newRow("frame larger than its tag") << bigFrame + QByteArray(2000, '\0') << false;
    }

    void damagedSongsGiveNoVerdict() {
        QFETCH(QByteArray, content);
        QFETCH(bool, hasLengthFrame);
        QTemporaryDir songs;
        const QString song = songs.filePath(QStringLiteral("damaged.mp3"));
        QVERIFY(writeWholeFile(song, content));
        // Both readers must give the same answer on every damaged input.
        for (const LengthTagReading& reading :
             {readLengthTag(song), readLengthTagOfBytes(content)}) {
            QCOMPARE(reading.hasLengthFrame, hasLengthFrame);
            QCOMPARE(reading.audioSeconds, std::optional<double>());
        }
        // Reading a damaged song must not change it either.
        QCOMPARE(contentOf(song), content);
    }

    // A pipe, a link to it, a folder named .mp3, a missing path, an empty path, an endless device
    // and a path with an embedded NUL. None of these may be read or copied.
    void whatIsNoSongIsNotRead() {
        QTemporaryDir place;
        const QString fifo = place.filePath(QStringLiteral("pipe.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const QString link = place.filePath(QStringLiteral("link-to-pipe.mp3"));
        QVERIFY(QFile::link(fifo, link));
        QVERIFY(QDir(place.path()).mkdir(QStringLiteral("folder.mp3")));

        // Should opening the pipe block after all, a writer frees it: the test then fails
        // instead of hanging.
        std::atomic<bool> done = false;
        std::atomic<bool> blocked = false;
        // The helper waits up to 100 × 50 ms = 5 s. Under POSIX, a non-blocking write-open of a
        // FIFO succeeds only while a reader has it open. So a successful open means the reader was
        // still holding the pipe; opening it also releases that reader.
        std::thread rescue([&] {
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done)
                return;
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            blocked = fd >= 0;
            if (fd >= 0)
                ::close(fd);
        });
        const QStringList paths = {fifo,
                                   link,
                                   place.filePath(QStringLiteral("folder.mp3")),
                                   place.filePath(QStringLiteral("missing.mp3")),
                                   QString(),
                                   QStringLiteral("/dev/zero"),
                                   place.filePath(QStringLiteral("nul")) + QChar(0) + ".mp3"};
        for (const QString& path : paths) {
            const LengthTagReading reading = readLengthTag(path);
            QVERIFY2(!reading.hasLengthFrame && !reading.audioSeconds, qPrintable(path));
            // Every such path gives an empty name and no file.
            QCOMPARE(copyWithoutLengthFrame(path, place.path(), 1), QString());
        }
        // done is set before join, so the helper stops waiting as soon as all the paths have been
        // tried.
        done = true;
        rescue.join();
        QVERIFY(!blocked);
        QVERIFY(!QFile::exists(place.filePath(QStringLiteral("liar-1.mp3"))));
    }

    // liar-1.mp3 is a link to another file, liar-2.mp3 already exists, and the third working
    // folder does not exist. Each copy must fail with Failure and write through nothing.
    void theCopyNeverWritesThroughWhatStandsInItsPlace() {
        QTemporaryDir place;
        const QString song = place.filePath(QStringLiteral("song.mp3"));
        QVERIFY(writeTaggedSong(source("cbr.mp3"), song,
                                id3v2Tag(3, {{"TLEN", id3v2TextBody("285")}})));
        const QString victim = place.filePath(QStringLiteral("victim"));
        QVERIFY(writeWholeFile(victim, "precious"));
        QVERIFY(QDir(place.path()).mkdir(QStringLiteral("working")));
        const QString working = place.filePath(QStringLiteral("working"));
        QVERIFY(QFile::link(victim, working + QStringLiteral("/liar-1.mp3")));
        QVERIFY(writeWholeFile(working + QStringLiteral("/liar-2.mp3"), "older"));

        QVERIFY_THROWS_EXCEPTION(Failure, copyWithoutLengthFrame(song, working, 1));
        QVERIFY_THROWS_EXCEPTION(Failure, copyWithoutLengthFrame(song, working, 2));
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 copyWithoutLengthFrame(song, place.filePath("missing"), 3));
        QCOMPARE(contentOf(victim), QByteArray("precious"));
        QCOMPARE(contentOf(working + QStringLiteral("/liar-2.mp3")), QByteArray("older"));
        // System is included so that any entry at all left behind, including a link, would show in
        // the listing.
        QCOMPARE(QDir(working).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                 (QStringList{QStringLiteral("liar-1.mp3"), QStringLiteral("liar-2.mp3")}));
    }

    void disagreementIsMoreThanOneSecond_data() {
        QTest::addColumn<double>("sox");
        QTest::addColumn<double>("audio");
        QTest::addColumn<bool>("disagree");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("equal") << 285.67 << 285.67 << false;
        // A difference of exactly one second (|11 − 10| = 1) still counts as agreeing. Only a
        // difference of more than one second counts.
        QTest::newRow("one second longer") << 11.0 << 10.0 << false;
        QTest::newRow("one second shorter") << 9.0 << 10.0 << false;
        QTest::newRow("a little more longer") << 11.001 << 10.0 << true;
        QTest::newRow("a little more shorter") << 8.999 << 10.0 << true;
        QTest::newRow("milliseconds for seconds") << 0.285 << 285.67 << true;
        QTest::newRow("hundreds of hours") << 1080000.0 << 285.67 << true;
        // An endless figure is reported as disagreeing.
        QTest::newRow("endless") << inf << 285.67 << true;
        // Every comparison with NaN is false, so a NaN figure never counts as disagreeing.
        QTest::newRow("not a number") << nan << 285.67 << false;
    }

    void disagreementIsMoreThanOneSecond() {
        QFETCH(double, sox);
        QFETCH(double, audio);
        QFETCH(bool, disagree);
        QCOMPARE(lengthsDisagree(sox, audio), disagree);
    }

    // Against the bit rate estimate of a song without a header, only a figure no bit rate
    // could explain counts as disagreeing.
    void estimatesOverruleOnlyFiguresNoBitRateExplains_data() {
        QTest::addColumn<double>("sox");
        QTest::addColumn<double>("audio");
        QTest::addColumn<double>("shortest"); // the lengths the audio can have
        QTest::addColumn<double>("longest");
        QTest::addColumn<bool>("disagree");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Against a header's exact 10 s, 11.01 is 1.01 s off, more than a second.
        QTest::newRow("header: a second and a bit") << 11.01 << 10.0 << 10.0 << 10.0 << true;
        QTest::newRow("header: a second and a bit less") << 8.99 << 10.0 << 10.0 << 10.0 << true;
        QTest::newRow("header: within a second") << 10.9 << 10.0 << 10.0 << 10.0 << false;
        QTest::newRow("estimate: within a second") << 10.9 << 10.0 << 4.0 << 40.0 << false;
        // 20 s is twice the estimate but within 4 to 40 s, a length some bit rate could explain,
        // so it does not disagree.
        QTest::newRow("estimate: twice as long") << 20.0 << 10.0 << 4.0 << 40.0 << false;
        QTest::newRow("estimate: the longest it can be") << 40.0 << 10.0 << 4.0 << 40.0 << false;
        QTest::newRow("estimate: longer than it can be") << 40.01 << 10.0 << 4.0 << 40.0 << true;
        QTest::newRow("estimate: the shortest it can be") << 4.0 << 10.0 << 4.0 << 40.0 << false;
        QTest::newRow("estimate: shorter than it can be") << 3.99 << 10.0 << 4.0 << 40.0 << true;
        QTest::newRow("estimate: milliseconds for seconds")
            << 0.285 << 285.67 << 114.0 << 1142.0 << true;
        QTest::newRow("estimate: hundreds of hours")
            << 1080000.0 << 285.67 << 114.0 << 1142.0 << true;
        QTest::newRow("estimate: endless") << inf << 285.67 << 114.0 << 1142.0 << true;
        QTest::newRow("estimate: not a number") << nan << 285.67 << 114.0 << 1142.0 << false;
        // 0.05 s is within a second of 1.0 but below the shortest possible 0.4 s, so it disagrees.
        QTest::newRow("estimate: short, within a second but shorter than it can be")
            << 0.05 << 1.0 << 0.4 << 4.0 << true;
        QTest::newRow("estimate: short, a fifth off, a length it can have")
            << 0.8 << 1.0 << 0.4 << 4.0 << false;
        // A short song: a tenth of it counts, not a second.
        QTest::newRow("header: a fifth of a short song") << 2.99 << 3.736 << 3.736 << 3.736 << true;
        // |3.4 − 3.736| = 0.336, under a tenth of 3.736 (0.3736), so no disagreement. The row
        // above is 0.746 off, which is over that tenth though under a second.
        QTest::newRow("header: within a tenth of a short song")
            << 3.4 << 3.736 << 3.736 << 3.736 << false;
    }

    void estimatesOverruleOnlyFiguresNoBitRateExplains() {
        QFETCH(double, sox);
        QFETCH(double, audio);
        QFETCH(double, shortest);
        QFETCH(double, longest);
        QFETCH(bool, disagree);
        // Follows the same rule that soxTrustsTheFrameAndTheAudioDecides checks on real songs: the
        // bounds meet only for a header.
        const bool fromHeader = shortest == longest;
        // Fields in order: hasLengthFrame, audioSeconds, audioFromHeader, shortestSeconds,
        // longestSeconds.
        QCOMPARE(tagDisagreesWithAudio(sox, {true, audio, fromHeader, shortest, longest}),
                 disagree);
        // Without a verdict there is nothing to disagree with.
        QCOMPARE(tagDisagreesWithAudio(sox, {true, std::nullopt, fromHeader, shortest, longest}),
                 false);
        // No length frame and no audio reading.
        QCOMPARE(tagDisagreesWithAudio(sox, {false, std::nullopt, false, 0, 0}), false);
    }

private:
    QString source(const QString& name) const { return m_sources.filePath(name); }
    QTemporaryDir m_sources;
};

QTEST_GUILESS_MAIN(LengthTagTest)
#include "test_length_tag.moc"
