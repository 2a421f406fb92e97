// "Start Counting" on songs whose ID3v2 length frame lies, with the real SoX on songs made
// here: the total follows the audio, "Done." names exactly the liars, and the songs themselves
// are only ever read.
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/results/CountTime.h"
#include "counting/tags/LyingLengthTags.h"
#include "support/Id3v2Tag.h"
#include "support/Mp3Frames.h"
#include "support/RunSox.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryCacheHome.h"
#include "support/TestFiles.h"
#include "support/WorkingFilesLeft.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace sundrask;

namespace {
// Every song's bytes and modification time, to show the count left them as they were.
QStringList fingerprints(const QStringList& songs) {
    QStringList prints;
    for (const QString& song : songs)
        prints
            << QString::fromLatin1(
                   QCryptographicHash::hash(contentOf(song), QCryptographicHash::Sha256).toHex()) +
                   u' ' + QFileInfo(song).lastModified().toString(Qt::ISODateWithMs);
    return prints;
}

QString resultText(qsizetype songCount, double total) {
    ScriptedPlatform platform;
    const auto [clock, words] = countTimeText(total, platform);
    return QStringLiteral("Total music collection time for %1 songs is:\n%2\n(%3)")
        .arg(songCount)
        .arg(clock, words);
}

QByteArray milliseconds(double seconds) {
    return QByteArray::number(std::llround(seconds * 1000));
}

// One song of a collection: its tag, the untagged twin it was made from, and what the count
// must make of it.
struct Song {
    QString name;
    QString twin;
    QByteArray tag;
    enum Verdict { Liar, Stands } verdict;
};
} // namespace

class CountLengthTagsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_twins.isValid());
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "-4.2", twin("vbr-stereo.mp3"), "synth",
                "9.5", "pinknoise"});
        runSox({"-n", "-r", "22050", "-c", "1", "-C", "-2.5", twin("vbr-mono.mp3"), "synth", "5.2",
                "sine", "330"});
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "128", twin("cbr.mp3"), "synth", "6.3",
                "sine", "440"});
        // Quiet first, then loud: without its Xing header (the first frame), the bit rate of
        // the quiet frames makes the song look twice as long as it is, to SoX and TagLib alike.
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "-4.2", twin("vbr-quiet-start.mp3"), "synth",
                "12", "pinknoise", "pad", "4"});
        const QByteArray headerless = withoutFirstFrame(contentOf(twin("vbr-quiet-start.mp3")));
        QVERIFY(!headerless.isEmpty());
        QVERIFY(writeWholeFile(twin("vbr-no-header.mp3"), headerless));
        QVERIFY(soxSeconds(twin("vbr-no-header.mp3")) >
                soxSeconds(twin("vbr-quiet-start.mp3")) + 10);
    }

    void init() {
        m_cacheHome.renew(); // every count here measures every song
        m_temp.reset(new QTemporaryDir);
        QVERIFY(m_temp->isValid());
        qputenv("TEMP", QFile::encodeName(m_temp->path()));
        qunsetenv("XDG_RUNTIME_DIR"); // the working folders go into the temporary folder
    }

    void totalFollowsTheAudioAndDoneNamesTheLiars() {
        const double vbrMono = soxSeconds(twin("vbr-mono.mp3"));
        const double quietStart = soxSeconds(twin("vbr-quiet-start.mp3"));
        QByteArray damagedTag = id3v2Tag(3, {{"TLEN", id3v2TextBody("285")}});
        damagedTag.replace(14, 4, QByteArray("\x7f\xff\xff\xff", 4)); // frame larger than tag
        const QList<Song> collection = {
            {"it's $(seconds) for \"milliseconds\".mp3", "vbr-stereo.mp3",
             id3v2Tag(3, {{"TLEN", id3v2TextBody("285.67")}, {"TIT2", id3v2TextBody("Title")}}),
             Song::Liar},
            // Sizes a syncsafe reading and a plain one read differently (the 300-byte frame).
            {"hundreds of hours.mp3", "vbr-mono.mp3",
             id3v2Tag(4, {id3v2BinaryFrame(4), {"TLEN", id3v2TextBody("1080000000")}}), Song::Liar},
            {"old tag.mp3", "cbr.mp3",
             id3v2Tag(2, {id3v2BinaryFrame(2), {"TLE", id3v2TextBody("6")}}), Song::Liar},
            {"unsynchronised.mp3", "vbr-stereo.mp3",
             id3v2Tag(3, {id3v2BinaryFrame(3), {"TLEN", id3v2TextBody("99999")}}, true, 32),
             Song::Liar},
            // Right within a second, yet 0.4 s off the audio: what SoX says stands, as is.
            {"right.mp3", "vbr-mono.mp3",
             id3v2Tag(3, {{"TLEN", id3v2TextBody(milliseconds(vbrMono + 0.4))}}), Song::Stands},
            // The audio's length is only an estimate, twice too long: a right frame stands.
            {"right, no header.mp3", "vbr-no-header.mp3",
             id3v2Tag(4, {{"TLEN", id3v2TextBody(milliseconds(quietStart))}}), Song::Stands},
            // ... while a frame no bit rate could explain does not.
            {"lying, no header.mp3", "vbr-no-header.mp3",
             id3v2Tag(3, {{"TLEN", id3v2TextBody("285.67")}}), Song::Liar},
            {"untagged.mp3", "cbr.mp3", QByteArray(), Song::Stands},
            {"damaged tag.mp3", "vbr-stereo.mp3", damagedTag, Song::Stands},
            {"right, unsynchronised.mp3", "cbr.mp3",
             id3v2Tag(4, {id3v2BinaryFrame(4), {"TLEN", id3v2TextBody(milliseconds(6.3))}}, true),
             Song::Stands},
        };

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList songs;
        QStringList liars;
        double total = 0;
        for (const Song& song : collection) {
            const QString path = folder.filePath(song.name);
            QVERIFY(writeTaggedSong(twin(song.twin), path, song.tag));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
            songs << path;
            const double tagged = soxSeconds(path);
            if (song.verdict == Song::Liar) {
                liars << path;
                total += soxSeconds(twin(song.twin));
                // Each liar fools SoX by far.
                QVERIFY2(std::fabs(tagged - soxSeconds(twin(song.twin))) > 5, qPrintable(path));
            } else {
                total += tagged;
            }
        }
        QVERIFY(std::fabs(soxSeconds(songs.at(4)) - vbrMono - 0.4) < 0.001);
        const QStringList before = fingerprints(songs);

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        CountCommand command(state, platform);
        command.start();

        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(state.totalText(), resultText(songs.size(), total));
        QCOMPARE(platform.plainMessageTexts(),
                 QStringList{
                     QStringLiteral("Done.\n\n5 of the 10 songs have a length tag or header that "
                                    "disagrees with their audio; their audio was "
                                    "measured:\n") +
                     liars.join(u'\n')});
        QCOMPARE(fingerprints(songs), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
                 songs.size());
        expectBackToRest(state, command);
    }

    void unmeasuredSongsComeFirstThenTheLiars() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString garbage = folder.filePath(QStringLiteral("garbage.mp3"));
        QVERIFY(writeWholeFile(garbage, "this is no sound file\n"));
        const QString liar = folder.filePath(QStringLiteral("liar.mp3"));
        QVERIFY(
            writeTaggedSong(twin("cbr.mp3"), liar, id3v2Tag(3, {{"TLEN", id3v2TextBody("285")}})));
        const QString honest = folder.filePath(QStringLiteral("honest.mp3"));
        QVERIFY(writeTaggedSong(twin("vbr-mono.mp3"), honest,
                                id3v2Tag(3, {{"TLEN", id3v2TextBody("5200")}})));
        // Listed twelve times, the liar is measured twelve times, and named for each.
        const QStringList songs = QStringList{garbage, honest} + QStringList(6, liar) +
                                  QStringList{honest} + QStringList(6, liar);
        const QStringList before = fingerprints({garbage, liar, honest});

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        CountCommand command(state, platform);
        command.start();

        QVERIFY(platform.errorBoxes().isEmpty());
        double total = 0;
        for (const QString& song : songs)
            total += song == liar     ? soxSeconds(twin("cbr.mp3"))
                     : song == honest ? soxSeconds(honest)
                                      : 0.0;
        QCOMPARE(state.totalText(), resultText(15, total));
        QCOMPARE(
            platform.plainMessageTexts(),
            QStringList{QStringLiteral("Done.\n\nSoX could not measure 1 of the 15 songs:\n") +
                        garbage +
                        QStringLiteral("\n\n12 of the 15 songs have a length tag or header that "
                                       "disagrees with their audio; their audio was "
                                       "measured:\n") +
                        QStringList(10, liar).join(u'\n') + QStringLiteral("\n... and 2 more")});
        QCOMPARE(fingerprints({garbage, liar, honest}), before);
        expectBackToRest(state, command);
    }

    // Which figure stands once the copies are measured: given the first figures of songs 1 to 3
    // (0.285, 7.5 and 3 s) and what the copies of 2 and 3 gave, the results and the liars.
    void theCopysFigureDecides_data() {
        QTest::addColumn<QList<double>>("copies");    // -1: not measured
        QTest::addColumn<QList<double>>("durations"); // -1: not measured
        QTest::addColumn<QList<qsizetype>>("liars");
        QTest::newRow("both copies far off")
            << QList<double>{300.5, 10} << QList<double>{0.285, 300.5, 10}
            << QList<qsizetype>{2, 3};
        QTest::newRow("a copy within a second and a tenth keeps the first figure")
            << QList<double>{7, 3.2} << QList<double>{0.285, 7.5, 3} << QList<qsizetype>{};
        // Three seconds: a tenth of the copy's figure is less than a second.
        QTest::newRow("a copy within a second but not a tenth")
            << QList<double>{1.5, 3.9} << QList<double>{0.285, 1.5, 3.9} << QList<qsizetype>{2, 3};
        QTest::newRow("a copy SoX could not measure")
            << QList<double>{-1, 2.8} << QList<double>{0.285, -1, 3} << QList<qsizetype>{};
    }

    void theCopysFigureDecides() {
        QFETCH(QList<double>, copies);
        QFETCH(QList<double>, durations);
        QFETCH(QList<qsizetype>, liars);
        SongResults results(3);
        results.setMeasured(1, 0.285);
        results.setMeasured(2, 7.5);
        results.setMeasured(3, 3);
        SongResults second(3);
        for (qsizetype position = 2; position <= 3; ++position)
            if (copies.at(position - 2) >= 0)
                second.setMeasured(position, copies.at(position - 2));
        QCOMPARE(settleLengthTags(results, second, {2, 3}), liars);
        QList<double> settled;
        for (qsizetype position = 1; position <= 3; ++position)
            settled << results.duration(position).value_or(-1);
        QCOMPARE(settled, durations);
    }

    // Closing the window while the copies are measured: the count ends there, shows nothing
    // and leaves no working file, copies included. Run in the application's event loop, where
    // closing the window quits it.
    void closingDuringTheSecondMeasureLeavesNothing() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString liar = folder.filePath(QStringLiteral("liar.mp3"));
        QVERIFY(writeTaggedSong(twin("vbr-stereo.mp3"), liar,
                                id3v2Tag(3, {{"TLEN", id3v2TextBody("285")}})));
        const QString plain = folder.filePath(QStringLiteral("plain.mp3"));
        QVERIFY(QFile::copy(twin("cbr.mp3"), plain));
        const QStringList before = fingerprints({liar, plain});

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{plain, liar, plain});
        state.setTotalText(QStringLiteral("the previous total"));
        CountCommand command(state, platform);
        QStringList copiesSeen;
        connect(&state.progress, &ProgressState::textChanged, [&](const QString& text) {
            // The first measure counts three songs, the second the one copy.
            if (text != QStringLiteral("Processing: counting time for 1 songs..."))
                return;
            QDirIterator working(m_temp->path(), {QStringLiteral("*.mp3")}, QDir::Files,
                                 QDirIterator::Subdirectories);
            while (working.hasNext())
                copiesSeen << working.nextFileInfo().fileName();
            QCoreApplication::quit();
        });
        // Should the count not stop at the second measure, it ends the test when it is done.
        QTimer::singleShot(0, [&] {
            command.start();
            QCoreApplication::quit();
        });
        QCoreApplication::exec();

        QCOMPARE(copiesSeen, QStringList{QStringLiteral("liar-2.mp3")});
        QVERIFY(platform.messages.isEmpty()); // no "Done.", no error
        QCOMPARE(state.totalText(), QString());
        QCOMPARE(fingerprints({liar, plain}), before);
        expectBackToRest(state, command);
    }

private:
    QString twin(const QString& name) const { return m_twins.filePath(name); }

    void expectBackToRest(const MainWindowState& state, const CountCommand& command) {
        QCOMPARE(state.progress.value(), 0);
        QCOMPARE(state.progress.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(!command.isCounting());
        // the copies went with the working folder
        QCOMPARE(workingFilesLeftIn(m_temp->path()), QStringList{});
    }

    TemporaryCacheHome m_cacheHome;
    QTemporaryDir m_twins;
    std::unique_ptr<QTemporaryDir> m_temp;
};

QTEST_GUILESS_MAIN(CountLengthTagsTest)
#include "test_count_length_tags.moc"
