// The clock and worded forms of a total.
#include "counting/results/CountTime.h"
#include "support/ScriptedPlatform.h"

#include <QTest>

using namespace sundrask;

// Checks the two texts countTimeText makes from a total in seconds: the clock form H:MM:SS.mmm and
// the worded form. It also checks what the function gives for a total too large to hold.
class CountTimeTest : public QObject {
    Q_OBJECT
private slots:
    void formatsTotals_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("words");
        // Each row gives a name, a total in seconds, and the clock and worded texts expected for
        // it. Hours never fold into days, and the words keep "Hours", "Minutes" and "Seconds" even
        // for a count of 1.
        auto row = [](const char* name, double total, const char* clock, const char* words) {
            QTest::newRow(name) << total << QString::fromLatin1(clock)
                                << QString::fromLatin1(words);
        };
        row("hours minutes seconds", 3725.8, "1:02:05.800", "1 Hours, 2 Minutes, 5.800 Seconds");
        row("under a minute", 59.7, "0:00:59.700", "0 Hours, 0 Minutes, 59.700 Seconds");
        row("hundred hours", 360000, "100:00:00.000", "100 Hours, 0 Minutes, 0.000 Seconds");
        row("empty count", 0, "0:00:00.000", "0 Hours, 0 Minutes, 0.000 Seconds");
        row("thousandths keep zeros", 5.05, "0:00:05.050", "0 Hours, 0 Minutes, 5.050 Seconds");
        row("fraction never raises seconds", 5.7, "0:00:05.700",
            "0 Hours, 0 Minutes, 5.700 Seconds");
        row("plural units", 3600, "1:00:00.000", "1 Hours, 0 Minutes, 0.000 Seconds");
        row("no days", 90000, "25:00:00.000", "25 Hours, 0 Minutes, 0.000 Seconds");
        row("twelve files", 2851.25, "0:47:31.250", "0 Hours, 47 Minutes, 31.250 Seconds");
        // 1.0625 is exact in binary and lies halfway between 1.062 and 1.063. The expected text
        // rounds it to the even thousandth, 1.062. The next row, 1.1875, rounds up to the even
        // 1.188.
        row("half thousandth to even, down", 1.0625, "0:00:01.062",
            "0 Hours, 0 Minutes, 1.062 Seconds");
        row("half thousandth to even, up", 1.1875, "0:00:01.188",
            "0 Hours, 0 Minutes, 1.188 Seconds");
        // Rounding to thousandths can carry into the larger units. 4.9996 becomes 5.000 seconds,
        // 59.9999 becomes 1 minute, and 7199.9998 becomes 2 hours.
        row("carry into seconds", 4.9996, "0:00:05.000", "0 Hours, 0 Minutes, 5.000 Seconds");
        row("carry into minutes", 59.9999, "0:01:00.000", "0 Hours, 1 Minutes, 0.000 Seconds");
        row("carry into hours", 7199.9998, "2:00:00.000", "2 Hours, 0 Minutes, 0.000 Seconds");
        // 2147483647 seconds is 596523 × 3600 + 14 × 60 + 7, which gives 596523:14:07 plus the
        // .250.
        row("largest total", 2147483647.25, "596523:14:07.250",
            "596523 Hours, 14 Minutes, 7.250 Seconds");
    }

    void formatsTotals() {
        QFETCH(double, total);
        QFETCH(QString, clock);
        QFETCH(QString, words);
        ScriptedPlatform platform;
        const TotalTimeText text = countTimeText(total, platform);
        QCOMPARE(text.clock, clock);
        QCOMPARE(text.words, words);
        // A total within range must raise no message at all.
        QVERIFY(platform.messages.isEmpty());
    }

    void totalBeyondRangeShowsTheErrorBox_data() {
        QTest::addColumn<double>("total");
        // 2^31 is one past the largest whole-second total accepted above.
        QTest::newRow("2^31 seconds") << 2147483648.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }

    void totalBeyondRangeShowsTheErrorBox() {
        QFETCH(double, total);
        ScriptedPlatform platform;
        const TotalTimeText text = countTimeText(total, platform);

        // Only the error boxes among the collected messages are looked at.
        const auto boxes = platform.errorBoxes();
        QVERIFY(!boxes.isEmpty());
        QVERIFY(boxes.first().text.startsWith(
            QStringLiteral("Overflow\nin Tessivo2021/08/31.Main.strCountTime at line 100\n")));
        // The routine goes on after the box and still gives both texts, built from nothing.
        QCOMPARE(text.clock, QStringLiteral("0:00:00.000"));
        QCOMPARE(text.words, QStringLiteral("0 Hours, 0 Minutes, 0.000 Seconds"));
    }
};

QTEST_GUILESS_MAIN(CountTimeTest)
#include "test_count_time.moc"
