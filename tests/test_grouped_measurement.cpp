// SoX measures many songs per start, yet every song gets the figure one start for it alone
// gives, or its own failure: damaged songs at a group's edges, a group of nothing but damaged
// songs, a song gone before SoX reaches it, a SoX that crashes on one song, and a song whose
// figure is the mark's own.
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "counting/batch/GroupOutput.h"
#include "counting/batch/SongGroups.h"
#include "counting/batch/SoxMeasurement.h"
#include "counting/batch/WorkingFiles.h"
#include "counting/results/SongResults.h"
#include "support/RunSox.h"
#include "support/ScriptedPlatform.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace sundrask;

namespace {
// SoX's figure for the song measured alone, or nothing when it fails on it.
std::optional<double> aloneFigure(const QString& song) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), {"--i", "-D", song});
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0)
        return std::nullopt;
    return sox.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

class GroupedMeasurementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_songs.isValid() && m_temp.isValid());
        qputenv("TEMP", QFile::encodeName(m_temp.path()));
        const QList<const char*> rates{"8000", "22050", "44100", "48000"};
        for (int i = 0; i < 4; ++i) {
            const QString model = m_songs.filePath(QStringLiteral("model-%1.mp3").arg(i));
            runSox({"-n", "-r", rates.at(i), "-c", i % 2 ? "1" : "2", model, "synth",
                    QString::number(0.4 + i * 0.9), "sine", "440"});
            m_models << model;
        }
        // Damaged: every byte flipped; cut inside the first frame header.
        QByteArray flipped = contentOf(m_models.at(2));
        for (char& byte : flipped)
            byte = static_cast<char>(byte ^ 0x55);
        QVERIFY(writeWholeFile(m_songs.filePath(QStringLiteral("flipped.mp3")), flipped));
        QVERIFY(writeWholeFile(m_songs.filePath(QStringLiteral("cut.mp3")),
                               contentOf(m_models.at(0)).left(10)));
        m_damaged << m_songs.filePath(QStringLiteral("flipped.mp3"))
                  << m_songs.filePath(QStringLiteral("cut.mp3"));
        for (const QString& song : m_damaged)
            QVERIFY2(!aloneFigure(song), qPrintable(song));
        m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!m_sox.isEmpty());
    }

    // 250 songs in three groups of 84, 84 and 82 (one interpreter): damaged songs first and
    // last in the first group, first in the second, and the whole third group damaged; or a
    // damaged song alone; hostile names among them.
    void everySongGetsItsOwnFigure_data() {
        QTest::addColumn<int>("songCount");
        QTest::addColumn<QList<int>>("damagedPositions");
        QTest::addColumn<int>("interpreters");
        QList<int> edges{1, 84, 85};
        for (int position = 169; position <= 250; ++position)
            edges << position;
        QTest::newRow("at the edges and a whole group") << 250 << edges << 1;
        QTest::newRow("the same, two interpreters") << 250 << edges << 2;
        QTest::newRow("alone") << 1 << QList<int>{1} << 1;
        QTest::newRow("none damaged") << 7 << QList<int>{} << 3;
    }

    void everySongGetsItsOwnFigure() {
        QFETCH(int, songCount);
        QFETCH(QList<int>, damagedPositions);
        QFETCH(int, interpreters);
        if (songCount == 250 && interpreters == 1) { // the groups the cases are written for
            QList<int> sizes;
            for (const QList<qsizetype>& group : planSongGroups(QStringList(250), 1))
                sizes << static_cast<int>(group.size());
            QCOMPARE(sizes, (QList<int>{84, 84, 82}));
        }
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QStringList hostile{"$(touch pwned).mp3", "it's \"q\" \\ $HOME.mp3", "two\nlines.mp3",
                                  "-n.mp3", "a;b & c | d > e.mp3"};
        QList<SongToMeasure> songs;
        QList<std::optional<double>> expected;
        for (int position = 1; position <= songCount; ++position) {
            const bool damaged = damagedPositions.contains(position);
            const QString source = damaged ? m_damaged.at(position % 2) : m_models.at(position % 4);
            const QString song = folder.filePath(
                QStringLiteral("%1 %2").arg(position).arg(hostile.at(position % hostile.size())));
            QVERIFY(QFile::copy(source, song));
            songs.append({position, song});
            expected << (damaged ? std::nullopt : aloneFigureOf(source));
        }
        const Measured measured = measure(songs, interpreters);
        QVERIFY(measured.clean());
        QCOMPARE(measured.figures, expected);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    // SoX started through a stand-in that first does something to the songs: removes one of the
    // second group before SoX reaches it, or crashes whenever one song is among its arguments,
    // printing nothing. The crashing group is halved until the song is alone.
    void songsThatCannotBeAccountedFor_data() {
        QTest::addColumn<QString>("standIn");
        QTest::newRow("gone before SoX reaches it") << QStringLiteral("rm -f \"$VICTIM\"\n");
        QTest::newRow("SoX crashes on it")
            << QStringLiteral("for a; do [ \"$a\" = \"$VICTIM\" ] && kill -SEGV $$; done\n");
    }

    void songsThatCannotBeAccountedFor() {
        QFETCH(QString, standIn);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QList<SongToMeasure> songs;
        QList<std::optional<double>> expected;
        const int victim = 150;
        for (int position = 1; position <= 200; ++position) {
            const QString song = folder.filePath(QStringLiteral("%1.mp3").arg(position));
            QVERIFY(QFile::copy(m_models.at(position % 4), song));
            songs.append({position, song});
            expected << (position == victim ? std::nullopt
                                            : aloneFigureOf(m_models.at(position % 4)));
        }
        const QString tool = folder.filePath(QStringLiteral("sox"));
        QVERIFY(writeWholeFile(
            tool, (QStringLiteral("#!/bin/sh\nVICTIM='%1'\n").arg(songs.at(victim - 1).path) +
                   standIn + QStringLiteral("exec '%1' \"$@\"\n").arg(m_sox))
                      .toUtf8()));
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner));
        const Measured measured = measure(songs, 1, tool);
        QVERIFY(measured.clean());
        QCOMPARE(measured.figures, expected);
    }

    // A song SoX gives the mark's own figure (a WAV file of one sample at 1 MHz named .mp3)
    // beside a damaged one: read in the group the two could be confused, so the group is
    // measured again until each stands alone, and each gets its figure or failure.
    void aSongLastingAsLongAsTheMark() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString fake = folder.filePath(QStringLiteral("fake.mp3"));
        QVERIFY(writeWholeFile(fake, QByteArray("RIFF\x25\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                                "\x40\x42\x0f\0\x40\x42\x0f\0\x01\0\x08\0"
                                                "data\x01\0\0\0\x80",
                                                45)));
        QCOMPARE(aloneFigure(fake), std::optional<double>(0.000001));
        const QList<SongToMeasure> songs{
            {1, m_damaged.at(0)}, {2, fake}, {3, m_models.at(1)}, {4, m_damaged.at(1)}};
        const Measured measured = measure(songs, 1);
        QVERIFY(measured.clean());
        QCOMPARE(measured.figures,
                 (QList<std::optional<double>>{std::nullopt, 0.000001,
                                               aloneFigureOf(m_models.at(1)), std::nullopt}));
    }

private:
    std::optional<double> aloneFigureOf(const QString& model) {
        if (!m_figures.contains(model))
            m_figures.insert(model, aloneFigure(model));
        return m_figures.value(model);
    }

    struct Measured {
        bool measured = false;
        qsizetype messages = 0;
        QStringList left;                     // in the working folder after the measurement
        QList<std::optional<double>> figures; // by position
        // Measured without a word, leaving only the mark for the next measurement.
        bool clean() const { return measured && messages == 0 && left == QStringList{"mark.wav"}; }
    };

    Measured measure(const QList<SongToMeasure>& songs, int interpreters,
                     const QString& tool = {}) {
        ScriptedPlatform platform;
        ErrorTrap trap(platform, QStringLiteral("test"));
        MainWindowState state;
        WorkingFiles files = WorkingFiles::open();
        SongResults results(songs.size());
        Measured outcome;
        outcome.measured =
            SoxMeasurement(state.progress, tool.isEmpty() ? m_sox : tool, files, interpreters)
                .measure(trap, songs, results);
        outcome.messages = platform.messages.size();
        outcome.left = QDir(files.folder()).entryList(QDir::Files);
        outcome.left.removeOne(QStringLiteral("count.lock")); // the count's own, while it lives
        files.remove();
        for (qsizetype position = 1; position <= results.size(); ++position)
            outcome.figures << results.duration(position);
        return outcome;
    }

    QTemporaryDir m_songs;
    QTemporaryDir m_temp;
    QStringList m_models;
    QStringList m_damaged;
    QString m_sox;
    QHash<QString, std::optional<double>> m_figures;
};

QTEST_GUILESS_MAIN(GroupedMeasurementTest)
#include "test_grouped_measurement.moc"
