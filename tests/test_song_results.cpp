// Per-song results, their total, and the "Done." report.
#include "counting/results/DoneReport.h"
#include "counting/results/SongResults.h"

#include <QTest>

#include <optional>

using namespace sundrask;

// Each test works on a SongResults sized for the songs, whose positions count from 1; a position
// holds a duration in seconds or none.
class SongResultsTest : public QObject {
    Q_OBJECT
private slots:
    // A second setMeasured for a position replaces its first value, so position 7 counts 2 and not
    // 7.5. setUnmeasured clears a position that held a value.
    void resultsInAnyOrderGiveTheListOrderTotal() {
        // Durations whose sum in double precision depends on the order of the additions,
        // recorded out of order, one replaced and one taken back.
        SongResults results(7);
        // Each pair is (position, seconds), in the order the calls are made, not the list order.
        const QList<std::pair<qsizetype, double>> recorded{{3, 1e16}, {1, 1}, {4, -1e16}, {2, 1},
                                                           {6, 9},    {5, 1}, {7, 7.5},   {7, 2}};
        for (const auto& [position, seconds] : recorded)
            results.setMeasured(position, seconds);
        // Without this step the 9 seconds at position 6 would count and the total would be 14.
        results.setUnmeasured(6);
        QCOMPARE(results.duration(1), std::optional<double>(1.0));
        QCOMPARE(results.duration(6), std::optional<double>());
        // Only position 6 has no duration here, since every other position was recorded at least
        // once.
        QCOMPARE(results.unmeasured(), (QList<qsizetype>{6}));
        // In list order 1 + 1 + 1e16 - 1e16 + 1 + 2 is 5; in the order recorded the first 1 is
        // lost against 1e16 and the sum is 4.
        QCOMPARE(results.total(), 5.0);
    }

    // Each row gives a song count, the positions left unmeasured and the full expected message.
    // With no failures the report adds nothing to "Done.". Otherwise at most ten paths are named,
    // in position order, and the rest are counted.
    void doneNamesTheSongsSoxCouldNotMeasure_data() {
        QTest::addColumn<int>("songCount");
        QTest::addColumn<QList<qsizetype>>("failed");
        QTest::addColumn<QString>("message");
        QTest::newRow("all measured") << 3 << QList<qsizetype>{} << "Done.";
        QTest::newRow("one of one") << 1 << QList<qsizetype>{1}
                                    << "Done.\n\nSoX could not measure 1 of the 1 songs:\n/m/1.mp3";
        QTest::newRow("ten: all shown")
            << 12 << QList<qsizetype>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12}
            << "Done.\n\nSoX could not measure 10 of the 12 songs:\n/m/1.mp3\n/m/2.mp3\n/m/3.mp3\n"
               "/m/4.mp3\n/m/5.mp3\n/m/6.mp3\n/m/7.mp3\n/m/8.mp3\n/m/9.mp3\n/m/12.mp3";
        // Position 11 is measured, so the ten named paths run 1 to 10, and 12 is the one left
        // over.
        QTest::newRow("eleven: one more")
            << 12 << QList<qsizetype>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}
            << "Done.\n\nSoX could not measure 11 of the 12 songs:\n/m/1.mp3\n/m/2.mp3\n/m/3.mp3\n"
               "/m/4.mp3\n/m/5.mp3\n/m/6.mp3\n/m/7.mp3\n/m/8.mp3\n/m/9.mp3\n/m/10.mp3\n"
               "... and 1 more";
        QTest::newRow("all twelve")
            << 12 << QList<qsizetype>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
            << "Done.\n\nSoX could not measure 12 of the 12 songs:\n/m/1.mp3\n/m/2.mp3\n/m/3.mp3\n"
               "/m/4.mp3\n/m/5.mp3\n/m/6.mp3\n/m/7.mp3\n/m/8.mp3\n/m/9.mp3\n/m/10.mp3\n"
               "... and 2 more";
    }

    void doneNamesTheSongsSoxCouldNotMeasure() {
        QFETCH(int, songCount);
        QFETCH(QList<qsizetype>, failed);
        QFETCH(QString, message);
        QStringList songs;
        SongResults results(songCount);
        // Path i is built at position i, so the report can name each unmeasured position by its
        // path. Only positions outside failed get a duration; the failed ones stay unmeasured.
        for (int position = 1; position <= songCount; ++position) {
            songs << QStringLiteral("/m/%1.mp3").arg(position);
            if (!failed.contains(position))
                results.setMeasured(position, 1.0);
        }
        // doneMessage takes a list of report parts; this test passes only the part about
        // unmeasured songs.
        QCOMPARE(doneMessage({unmeasuredSongsReport(songs, results)}), message);
    }
};

// A core application is enough: no widget is shown.
QTEST_GUILESS_MAIN(SongResultsTest)
#include "test_song_results.moc"
