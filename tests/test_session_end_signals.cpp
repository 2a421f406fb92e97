// Ending signals reach the event loop as a Qt signal instead of killing the program.
#include "app/SessionEndSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace sundrask;

class SessionEndSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void endingSignalsArriveOnTheEventLoop_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void endingSignalsArriveOnTheEventLoop() {
        // Runs once per data row, so SIGTERM, SIGINT and SIGHUP must each turn into exactly one
        // sessionEnding that carries that signal's number.
        QFETCH(int, signalNumber);
        SessionEndSignals endSignals;
        QSignalSpy spy(&endSignals, &SessionEndSignals::sessionEnding);
        QCOMPARE(::raise(signalNumber), 0);
        // spy.wait counts only emissions that come while it runs the event loop, so an emission
        // made inside the handler before raise returns would fail here.
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), signalNumber);
    }

    void previousHandlingComesBackAfterwards() {
        struct sigaction before {};
        ::sigaction(SIGTERM, nullptr, &before);
        { SessionEndSignals endSignals; }
        struct sigaction after {};
        ::sigaction(SIGTERM, nullptr, &after);
        // A SessionEndSignals made and destroyed in the block above must leave SIGTERM's handler
        // pointer exactly as it found it.
        QCOMPARE(reinterpret_cast<void*>(after.sa_handler),
                 reinterpret_cast<void*>(before.sa_handler));
    }
};

QTEST_MAIN(SessionEndSignalsTest)
#include "test_session_end_signals.moc"
