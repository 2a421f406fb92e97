// Running the batch and waiting for it with the progress bar moving.
#include "base/MainWindowState.h"
#include "counting/batch/RunAndWait.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace sundrask;

// Tests the progress display that runAndWait updates while it polls a running process.
// displayAtPoll computes each poll's text and value, and runAndWait returns the process's exit
// code or a negative code.
class RunAndWaitTest : public QObject {
    Q_OBJECT
private slots:
    // A -1 or empty cell means "none". At poll 49 nothing changes. From poll 50 on, the text gets
    // ", Please wait.. " and the poll count minus 50. At poll 50 the value is set to the start;
    // later it moves one step at certain polls, up to the limit. With step 6 from 35, poll 350
    // expects 47: two steps, taken at polls 200 and 350.
    void barAtPoll_data() {
        QTest::addColumn<int>("poll");
        QTest::addColumn<QString>("barText");
        QTest::addColumn<int>("startValue"); // -1: none given
        QTest::addColumn<int>("itemCount");  // -1: none given
        QTest::addColumn<QString>("text");   // empty: text left alone
        QTest::addColumn<int>("value");      // -1: value left alone

        const QString counting = QStringLiteral("Processing: counting time for 3 songs...");
        auto row = [](const char* name, int poll, const QString& barText, int start, int count,
                      const QString& text, int value) {
            QTest::newRow(name) << poll << barText << start << count << text << value;
        };
        row("before five seconds", 49, counting, 100, 3, QString(), -1);
        row("counter starts at 0", 50, counting, 30, 3, counting + ", Please wait.. 0", 30);
        row("counter counts polls", 51, counting, 30, 3, counting + ", Please wait.. 1", -1);
        // With no bar text the counter stands alone, without the ", " before it.
        row("empty bar text", 50, QString(), -1, -1, "Please wait.. 0", -1);
        // Without a start value the value is left alone, even at poll 200, where rows with a start
        // move it.
        row("no start value, no move", 200, QString(), -1, 3, "Please wait.. 150", -1);
        // 3 items: step round(3.33) = 3, limit round(33.33 + 30 - 3) = 60.
        row("three items, first move", 200, "t", 30, 3, "t, Please wait.. 150", 33);
        row("three items, between moves", 300, "t", 30, 3, "t, Please wait.. 250", -1);
        row("three items, later move", 1550, "t", 30, 3, "t, Please wait.. 1500", 60);
        // 4 items: step round(2.5) = 2 (half to even), limit round(25 + 10 - 2) = 33.
        row("step rounds half to even", 200, "t", 10, 4, "t, Please wait.. 150", 12);
        // No item count: step round((100 - 25) / 10) = round(7.5) = 8, limit 92.
        row("no items, step up", 200, "t", 25, -1, "t, Please wait.. 150", 33);
        row("no items, limit", 1700, "t", 25, -1, "t, Please wait.. 1650", 92);
        // step round(6.5) = 6, limit 94.
        row("no items, step to even", 350, "t", 35, -1, "t, Please wait.. 300", 47);
        // The count's own call: start 100 and one item would climb past 100; it is held there.
        row("one item held at 100", 200, counting, 100, 1, counting + ", Please wait.. 150", 100);
        row("one item much later", 30050, counting, 100, 1, counting + ", Please wait.. 30000",
            100);
        row("many items stay", 200, counting, 100, 2000, counting + ", Please wait.. 150", 100);
        // A count of 0 acts as no count: step round((100 - 80) / 10) = 2, so poll 200 gives 82.
        row("zero items like none", 200, "t", 80, 0, "t, Please wait.. 150", 82);
    }

    void barAtPoll() {
        QFETCH(int, poll);
        QFETCH(QString, barText);
        QFETCH(int, startValue);
        QFETCH(int, itemCount);
        QFETCH(QString, text);
        QFETCH(int, value);
        // Turns the -1 markers of the data rows into empty optionals.
        const auto optional = [](int v) { return v < 0 ? std::nullopt : std::optional<int>(v); };
        const PollDisplay shown =
            displayAtPoll(poll, barText, optional(startValue), optional(itemCount));
        QCOMPARE(shown.text.value_or(QString()), text);
        QCOMPARE(shown.value.value_or(-1), value);
    }

    // Walks starts, counts and polls 50, 200, 350 and onwards, the polls at which the rows show
    // the value being set or moved. It requires a value there between 0 and 100, so no step or
    // limit can push it outside the bar's range.
    void valueStaysWithinTheBarsRange() {
        for (int start : {0, 1, 50, 99, 100})
            for (int count : {-1, 0, 1, 2, 3, 7, 19, 20, 21, 1000})
                for (int poll = 50; poll < 5000; poll += 150) {
                    const auto items = count < 0 ? std::nullopt : std::optional<int>(count);
                    const PollDisplay shown = displayAtPoll(poll, {}, start, items);
                    QVERIFY(shown.value);
                    QVERIFY2(*shown.value >= 0 && *shown.value <= 100,
                             qPrintable(QStringLiteral("start %1 items %2 poll %3 gave %4")
                                            .arg(start)
                                            .arg(count)
                                            .arg(poll)
                                            .arg(*shown.value)));
                }
    }

    // With a count of the items done, the value follows it at every poll while the text keeps
    // its "Please wait.." counter: it moves while the process runs, never past 100.
    void valueFollowsTheItemsDone() {
        // The callback raises the done count by one per call but stops at 10. That is beyond the 8
        // items, which checks that the value is held at 100 once the count passes the total.
        ProgressState bar;
        QList<int> values;
        QList<qsizetype> itemsDone; // as a display of the figures sees them with each value
        connect(&bar, &ProgressState::valueChanged, &bar, [&](int value) {
            values << value;
            QVERIFY(bar.items() && bar.items()->total == 8);
            itemsDone << bar.items()->done;
        });
        qsizetype done = 0;
        WaitDisplay display{
            &bar, QStringLiteral("Processing: counting time for 8 songs..."), std::nullopt, 8, {}};
        display.itemsDone = [&] { return done = std::min<qsizetype>(done + 1, 10); };
        // Two seconds of sleep give runAndWait time for many polls; the shell exits with 0.
        QCOMPARE(runAndWait(QStringLiteral("/bin/sh"), {"-c", "sleep 2"}, display), 0);
        QVERIFY2(values.size() >= 5, qPrintable(QString::number(values.size())));
        // One of 8 items is 12.5 percent, which rounds to 12.
        QCOMPARE(values.first(), 12); // 1 of 8
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QCOMPARE(values.last(), 100); // held there once past the count
        // Each done count from 1 to 8 produced exactly one value change, so counts 9 and 10 left
        // the value at 100 without a signal.
        QCOMPARE(itemsDone, (QList<qsizetype>{1, 2, 3, 4, 5, 6, 7, 8}));
        // After the wait, the text is back to the bar text without the counter, and no item
        // figures remain.
        QCOMPARE(bar.text(), display.barText);
        QVERIFY(!bar.items()); // the wait is over
    }

    void returnsTheExitCodeAndRestoresTheText_data() {
        QTest::addColumn<QString>("barText");
        QTest::addColumn<QString>("after");
        QTest::newRow("bar text kept") << "Processing: counting time for 2 songs..."
                                       << "Processing: counting time for 2 songs...";
        // An empty bar text is not restored as empty: the bar shows "Progress Bar" afterwards.
        QTest::newRow("empty bar text") << QString() << "Progress Bar";
    }

    // The bar starts with other text and value 100. After the run, the text is restored while the
    // value stays at 100. The second call, with no display, still returns the plain exit code.
    void returnsTheExitCodeAndRestoresTheText() {
        QFETCH(QString, barText);
        QFETCH(QString, after);
        ProgressState bar;
        bar.setText(QStringLiteral("something else"));
        bar.setValue(100);
        WaitDisplay display{&bar, barText, 100, 2, {}};
        QCOMPARE(runAndWait(QStringLiteral("/bin/sh"), {"-c", "exit 3"}, display), 3);
        QCOMPARE(bar.text(), after);
        QCOMPARE(bar.value(), 100);
        QCOMPARE(runAndWait(QStringLiteral("/bin/sh"), {"-c", "true"}), 0);
    }

    // A process killed by a signal gives RunEndedBySignal instead of an exit code, so it cannot
    // pass as success.
    void processEndedBySignalIsNotSuccess() {
        QCOMPARE(runAndWait(QStringLiteral("/bin/sh"), {"-c", "kill -KILL $$"}), RunEndedBySignal);
    }

    // A program that cannot start gives the negative RunStartFailed, and the spies show that the
    // bar got neither a text nor a value change.
    void commandThatCannotStartLeavesTheBarAlone() {
        ProgressState bar;
        bar.setText(QStringLiteral("Processing: counting time for 1 songs..."));
        bar.setValue(100);
        QSignalSpy texts(&bar, &ProgressState::textChanged);
        QSignalSpy values(&bar, &ProgressState::valueChanged);
        const int result =
            runAndWait(QStringLiteral("/nonexistent/sh"), {}, {&bar, QString(), 100, 1, {}});
        QVERIFY(result < 0);
        QCOMPARE(result, RunStartFailed); // QProcess::FailedToStart
        QCOMPARE(texts.size(), 0);
        QCOMPARE(values.size(), 0);
    }

    // A timer ticking every 10 ms during a 0.3 s wait must fire, which shows that runAndWait keeps
    // processing events while it waits.
    void windowEventsRunDuringTheWait() {
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        QCOMPARE(runAndWait(QStringLiteral("/bin/sh"), {"-c", "sleep 0.3"}), 0);
        QVERIFY(ticks > 0);
    }
};

QTEST_GUILESS_MAIN(RunAndWaitTest)
#include "test_run_and_wait.moc"
