// "Start Counting" on songs that claim more audio than they hold: downloads that stopped
// part-way keep the first frame's Xing, Info or VBRI header counting the frames of the whole
// song, and often a length tag that agrees with it. Songs made here with the real SoX; the
// length they play is what mpg123, a decoder the program never uses, decodes of them.
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/cache/DurationCache.h"
#include "counting/results/CountTime.h"
#include "support/DecodedLength.h"
#include "support/Id3v2Tag.h"
#include "support/Mp3Frames.h"
#include "support/RunSox.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryCacheHome.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace sundrask;

namespace {
QByteArray fingerprint(const QString& song) {
    return QCryptographicHash::hash(contentOf(song), QCryptographicHash::Sha256).toHex() + ' ' +
           QFileInfo(song).lastModified().toString(Qt::ISODateWithMs).toLatin1();
}

QString resultText(qsizetype songCount, double total) {
    ScriptedPlatform platform;
    const auto [clock, words] = countTimeText(total, platform);
    return QStringLiteral("Total music collection time for %1 songs is:\n%2\n(%3)")
        .arg(songCount)
        .arg(clock, words);
}

// The total the result text shows, in seconds, read back from its clock line ("0:00:15.020").
double shownTotal(const QString& resultText) {
    const QStringList clock = resultText.section(u'\n', 1, 1).split(u':');
    if (clock.size() != 3)
        return -1;
    return clock.at(0).toDouble() * 3600 + clock.at(1).toDouble() * 60 + clock.at(2).toDouble();
}

QString doneText(const QStringList& overruled, qsizetype songCount) {
    if (overruled.isEmpty())
        return QStringLiteral("Done.");
    return QStringLiteral("Done.\n\n%1 of the %2 songs have a length tag or header that disagrees "
                          "with their audio; their audio was measured:\n")
               .arg(overruled.size())
               .arg(songCount) +
           overruled.join(u'\n');
}

// What a song's length tag says.
enum class LengthTag {
    None,
    AgreesWithHeader, // the header's frame count in milliseconds, as taggers copy it
    FifthShort,       // four fifths of that
};
} // namespace

class CountCutSongsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_sources.isValid());
        // SoX writes a Xing header (and the encoder's own tag) into a variable bit rate song,
        // no header at all into a constant one.
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "-4.2", source("xing.mp3"), "synth", "20",
                "pinknoise"});
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "128", source("plain-cbr.mp3"), "synth", "20",
                "pinknoise"});
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "-4.2", source("short.mp3"), "synth", "3.7",
                "pinknoise"});
        QVERIFY(contentOf(source("xing.mp3")).mid(36, 4) == "Xing");
        QVERIFY(writeWholeFile(
            source("info.mp3"),
            withFrameCountHeader(contentOf(source("plain-cbr.mp3")), FrameCountHeader::Info)));
        QVERIFY(
            writeWholeFile(source("vbri.mp3"), withFrameCountHeader(contentOf(source("xing.mp3")),
                                                                    FrameCountHeader::Vbri)));
        // Whole, each plays what its header counts, to a frame (a decoder that does not know
        // the header frame plays it as silence).
        for (const char* name : {"xing.mp3", "info.mp3", "vbri.mp3", "short.mp3"})
            QVERIFY2(std::fabs(decodedSeconds(source(name)) - headerSeconds(name)) < 0.027, name);
    }

    void init() { m_cacheHome.renew(); }

    void theAudioTheSongHoldsDecides_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("percentOfFrames"); // what the song still holds
        QTest::addColumn<LengthTag>("lengthTag");
        QTest::addColumn<bool>("overruled"); // SoX's figure gives way to the audio's

        for (const int percent : {5, 50, 99}) {
            // SoX trusts the Xing header's count, and a length tag over that.
            for (const LengthTag tag : {LengthTag::None, LengthTag::AgreesWithHeader})
                QTest::addRow("Xing, %d %%%s", percent,
                              tag == LengthTag::None ? "" : ", length tag agrees")
                    << "xing.mp3" << percent << tag << true;
            // SoX knows no Info or VBRI header and measures the audio, unless a tag agrees
            // with the header.
            for (const char* kind : {"info.mp3", "vbri.mp3"}) {
                QTest::addRow("%s, %d %%", kind, percent)
                    << kind << percent << LengthTag::None << false;
                QTest::addRow("%s, %d %%, length tag agrees", kind, percent)
                    << kind << percent << LengthTag::AgreesWithHeader << true;
            }
        }
        for (const char* kind : {"xing.mp3", "info.mp3", "vbri.mp3", "short.mp3"})
            QTest::addRow("%s whole, right length tag", kind)
                << kind << 100 << LengthTag::AgreesWithHeader << false;
        QTest::newRow("xing.mp3 whole, no length tag")
            << "xing.mp3" << 100 << LengthTag::None << false;
        // 0.74 s short of 3.7: less than a second, but a fifth of the song.
        QTest::newRow("short song, length tag a fifth short")
            << "short.mp3" << 100 << LengthTag::FifthShort << true;
    }

    void theAudioTheSongHoldsDecides() {
        QFETCH(QString, source);
        QFETCH(int, percentOfFrames);
        QFETCH(LengthTag, lengthTag);
        QFETCH(bool, overruled);

        const QByteArray whole = contentOf(this->source(source));
        const qsizetype frames = frameOffsets(whole).size();
        const QByteArray audio = firstFrames(whole, std::lround(frames * percentOfFrames / 100.0));
        QByteArray tag;
        const double header = headerSeconds(source);
        if (lengthTag != LengthTag::None) {
            const double claimed = lengthTag == LengthTag::FifthShort ? header * 0.8 : header;
            tag = id3v2Tag(
                3, {{"TIT2", id3v2TextBody("A song")},
                    {"TLEN", id3v2TextBody(QByteArray::number(std::llround(claimed * 1000)))}});
        }
        QTemporaryDir songs;
        QVERIFY(songs.isValid());
        const QString song = songs.filePath(QStringLiteral("it's a \"song\".mp3"));
        QVERIFY(writeWholeFile(song, tag + audio));
        QVERIFY(QFile::setPermissions(song, QFile::ReadOwner));
        const QByteArray before = fingerprint(song);
        const double decoded = decodedSeconds(song);
        const double sox = soxSeconds(song);
        // The fault: what SoX says of an overruled song is far from what it plays.
        if (overruled)
            QVERIFY2(std::fabs(sox - decoded) > 0.15,
                     qPrintable(QStringLiteral("SoX %1, decoded %2").arg(sox).arg(decoded)));

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(song);
        CountCommand command(state, platform);
        command.start();

        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(platform.plainMessageTexts(),
                 QStringList{doneText(overruled ? QStringList{song} : QStringList(), 1)});
        const double total = shownTotal(state.totalText());
        QVERIFY2(std::fabs(total - decoded) < 0.05,
                 qPrintable(QStringLiteral("total %1, decoded %2").arg(total).arg(decoded)));
        // A figure that stands is SoX's own, to the millisecond.
        if (!overruled)
            QCOMPARE(state.totalText(), resultText(1, sox));
        QCOMPARE(fingerprint(song), before);
    }

    // One count of several songs: "Done." names the songs measured on their audio, cut or
    // lying, in list order; the cache remembers their figures and names them again.
    void doneNamesCutSongsWithTheLiarsAndTheCacheRemembersThem() {
        QTemporaryDir songs;
        QVERIFY(songs.isValid());
        const auto make = [&](const QString& name, const char* from, double part,
                              LengthTag lengthTag) {
            const QByteArray whole = contentOf(source(from));
            const qsizetype frames = frameOffsets(whole).size();
            QByteArray tag;
            if (lengthTag != LengthTag::None) {
                const double header = headerSeconds(from);
                const double claimed = lengthTag == LengthTag::FifthShort ? header * 0.8 : header;
                tag = id3v2Tag(
                    4, {{"TLEN", id3v2TextBody(QByteArray::number(std::llround(claimed * 1000)))}});
            }
            const QString path = songs.filePath(name);
            writeWholeFile(path, tag + firstFrames(whole, std::lround(frames * part)));
            return path;
        };
        const QStringList list = {
            make("right.mp3", "xing.mp3", 1, LengthTag::AgreesWithHeader),
            make("cut, Xing.mp3", "xing.mp3", 0.3, LengthTag::None),
            make("lying.mp3", "short.mp3", 1, LengthTag::FifthShort),
            make("cut, Info.mp3", "info.mp3", 0.6, LengthTag::None),
            make("cut, VBRI, tagged.mp3", "vbri.mp3", 0.1, LengthTag::AgreesWithHeader),
        };
        double decoded = 0;
        for (const QString& song : list)
            decoded += decodedSeconds(song);
        const QString expectedDone = doneText({list.at(1), list.at(2), list.at(4)}, 5);

        QString firstTotal;
        QTemporaryDir noSox; // the second count finds every song remembered: no SoX is needed
        const QByteArray path = qgetenv("PATH");
        for (int count = 1; count <= 2; ++count) {
            if (count == 2)
                qputenv("PATH", QFile::encodeName(noSox.path()));
            ScriptedPlatform platform;
            MainWindowState state;
            state.resolved.append(list);
            CountCommand command(state, platform);
            command.start();
            qputenv("PATH", path);
            QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
            QCOMPARE(platform.plainMessageTexts(), QStringList{expectedDone});
            QVERIFY2(std::fabs(shownTotal(state.totalText()) - decoded) < 5 * 0.05,
                     qPrintable(state.totalText()));
            if (count == 1)
                firstTotal = state.totalText();
            else
                QCOMPARE(state.totalText(), firstTotal);
        }
        const DurationCache cache = DurationCache::open();
        const std::optional<RememberedDuration> cut = cache.lookup(list.at(1)).remembered;
        QVERIFY(cut && cut->lengthTagLied);
        QVERIFY(std::fabs(cut->seconds - decodedSeconds(list.at(1))) < 0.05);
    }

private:
    QString source(const QString& name) const { return m_sources.filePath(name); }

    // How long the whole song lasts by its header's frame count: every source is MPEG-1 layer
    // III at 44.1 kHz, and each header counts the frames behind it.
    double headerSeconds(const QString& name) const {
        return (frameOffsets(contentOf(source(name))).size() - 1) * 1152 / 44100.0;
    }

    TemporaryCacheHome m_cacheHome;
    QTemporaryDir m_sources;
};

QTEST_GUILESS_MAIN(CountCutSongsTest)
#include "test_count_cut_songs.moc"
