// Reading the duration file into per-song results, their total, and the "Done." report.
#include "counting/results/DoneReport.h"
#include "counting/results/SongResults.h"

#include <QTest>

#include <optional>

using namespace sundrask;

Q_DECLARE_METATYPE(std::optional<double>)

class SongResultsTest : public QObject {
    Q_OBJECT
private slots:
    void resultLineIsRead_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("isResult");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<std::optional<double>>("seconds");
        const std::optional<double> none;
        QTest::newRow("measured") << "12 215.484082" << true << qsizetype(12)
                                  << std::optional<double>(215.484082);
        QTest::newRow("failed") << "3 failed" << true << qsizetype(3) << none;
        QTest::newRow("empty output") << "3 " << true << qsizetype(3) << none;
        QTest::newRow("text output") << "3 sox FAIL" << true << qsizetype(3) << none;
        QTest::newRow("number read as the count reads it")
            << "4  1 2.5e1 seconds" << true << qsizetype(4) << std::optional<double>(12.5e1);
        QTest::newRow("zero") << "5 0" << true << qsizetype(5) << std::optional<double>(0.0);
        QTest::newRow("no position") << "215.484082" << false << qsizetype(0) << none;
        QTest::newRow("position not a number") << "x1 2.5" << false << qsizetype(0) << none;
        QTest::newRow("signed position") << "+1 2.5" << false << qsizetype(0) << none;
        QTest::newRow("leading space") << " 1 2.5" << false << qsizetype(0) << none;
        QTest::newRow("empty") << "" << false << qsizetype(0) << none;
    }

    void resultLineIsRead() {
        QFETCH(QString, line);
        QFETCH(bool, isResult);
        QFETCH(qsizetype, position);
        QFETCH(std::optional<double>, seconds);
        const std::optional<ResultLine> result = parseResultLine(line);
        QCOMPARE(result.has_value(), isResult);
        if (result) {
            QCOMPARE(result->position, position);
            QCOMPARE(result->seconds, seconds);
        }
    }

    void linesInAnyOrderGiveTheListOrderTotal() {
        // Durations whose sum in double precision depends on the order of the additions.
        const QStringList lines{"3 1e16", "1 1",   "4 -1e16", "2 1",          "6 failed",
                                "9 7.5",  "0 7.5", "garbage", "5 1.000000\r", "7 2"};
        SongResults results(7);
        readResultLines(lines, results);
        QCOMPARE(results.duration(1), std::optional<double>(1.0));
        QCOMPARE(results.duration(5), std::optional<double>(1.0));
        QCOMPARE(results.duration(6), std::optional<double>());
        QCOMPARE(results.unmeasured(), (QList<qsizetype>{6}));
        // In list order 1 + 1 + 1e16 - 1e16 + 1 + 2 is 5; in the file's order the first 1 is
        // lost against 1e16 and the sum is 4.
        QCOMPARE(results.total(), 5.0);
    }

    void songsWithoutALineAreNotMeasured() {
        SongResults results(4);
        readResultLines({"2 3.5", "4 failed", "4 1.25"}, results);
        QCOMPARE(results.unmeasured(), (QList<qsizetype>{1, 3}));
        QCOMPARE(results.total(), 4.75);
    }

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
        for (int position = 1; position <= songCount; ++position) {
            songs << QStringLiteral("/m/%1.mp3").arg(position);
            if (!failed.contains(position))
                results.setMeasured(position, 1.0);
        }
        QCOMPARE(doneMessage({unmeasuredSongsReport(songs, results)}), message);
    }
};

QTEST_GUILESS_MAIN(SongResultsTest)
#include "test_song_results.moc"
