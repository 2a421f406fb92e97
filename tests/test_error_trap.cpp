// The numbered-steps error trap and the text of the error box.
#include "base/ErrorTrap.h"
#include "support/ScriptedPlatform.h"

#include <QTest>

using namespace sundrask;

namespace {
// This is the procedure's location, which the box shows after the message and before "at line" and
// the step number; its trailing space separates it from "at".
const QString Location = QStringLiteral("in Tessivo2021/08/31.Form1.Form_Load ");

// A routine without a trap of its own: its failure belongs to the calling step.
void untrappedRoutine(QStringList& trace) {
    trace << QStringLiteral("callee started");
    // The throw leaves this routine at once, and the calling step's trap catches it, so the box
    // reports that step's number.
    throw Failure(QStringLiteral("File not found"));
    trace << QStringLiteral("callee finished"); // never reached
}
} // namespace

class ErrorTrapTest : public QObject {
    Q_OBJECT
private slots:
    void boxTextIsComposedExactly() {
        ScriptedPlatform platform;
        ErrorTrap trap(platform, Location);
        // The throw is caught inside step, which shows one box instead of letting the exception
        // reach the test.
        trap.step(104, [] { throw Failure(QStringLiteral("Overflow")); });

        QCOMPARE(platform.messages.size(), 1);
        const MessageRequest& box = platform.messages.first();
        QCOMPARE(box.text, QStringLiteral("Overflow\nin Tessivo2021/08/31.Form1.Form_Load at line "
                                          "104\n\nPlease email screenshot of this message to "
                                          "support@halvorn.example"));
        QCOMPARE(box.title, QStringLiteral("Application Error"));
        // Apart from the text, the box also has a fixed title, a warning icon and a single OK
        // button.
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(box.buttons, MessageButtons::Ok);
    }

    void failureInFirstStepReportsStep100AndGoesOn() {
        ScriptedPlatform platform;
        ErrorTrap trap(platform, Location);
        bool secondRan = false;
        // step returns false when its body failed and true otherwise, and a failed step does not
        // stop the next one on the same trap from running.
        QVERIFY(!trap.step(100, [] { throw Failure(QStringLiteral("Overflow")); }));
        QVERIFY(trap.step(102, [&] { secondRan = true; }));
        QVERIFY(secondRan);
        QCOMPARE(platform.errorBoxes().size(), 1);
        QVERIFY(platform.errorBoxes().first().text.contains(QStringLiteral("at line 100\n")));
    }

    void twoFailuresGiveTwoBoxesAndTheProcedureFinishes() {
        ScriptedPlatform platform;
        ErrorTrap trap(platform, Location);
        QStringList ran;
        trap.step(100, [&] { ran << QStringLiteral("100"); });
        trap.step(102, [] { throw Failure(QStringLiteral("Permission denied")); });
        trap.step(104, [&] { ran << QStringLiteral("104"); });
        // A std::runtime_error is reported like a Failure, with its what() text leading the box.
        trap.step(106, [] { throw std::runtime_error("Overflow"); });
        trap.step(108, [&] { ran << QStringLiteral("108"); });

        // Steps 102 and 106 fail, yet 104 and 108 still run, because each step is trapped on its
        // own and the procedure goes on to its end.
        QCOMPARE(ran, (QStringList{"100", "104", "108"}));
        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[0].text.startsWith(QStringLiteral("Permission denied\n")));
        QVERIFY(boxes[0].text.contains(QStringLiteral("at line 102\n")));
        QVERIFY(boxes[1].text.startsWith(QStringLiteral("Overflow\n")));
        QVERIFY(boxes[1].text.contains(QStringLiteral("at line 106\n")));
    }

    void untrappedCalleeReportsCallersLocationAndStep() {
        ScriptedPlatform platform;
        ErrorTrap trap(platform, Location);
        QStringList trace;
        trap.step(102, [&] {
            untrappedRoutine(trace);
            // The callee's throw also skips the rest of the calling step's body, so this line
            // never adds to the trace.
            trace << QStringLiteral("rest of step 102"); // skipped with the callee's rest
        });
        QCOMPARE(trace, QStringList{QStringLiteral("callee started")});
        QCOMPARE(platform.errorBoxes().size(), 1);
        // The box shows the caller's location and step 102 because the callee has no trap of its
        // own.
        QVERIFY(platform.errorBoxes().first().text.contains(
            QStringLiteral("\nin Tessivo2021/08/31.Form1.Form_Load at line 102\n")));
    }

    void errnoFailuresCarryTheSystemText() {
        ScriptedPlatform platform;
        ErrorTrap trap(platform, Location);
        // failWithErrno makes a failure whose message is the system's text for the error number,
        // so ENOENT appears in its standard wording.
        trap.step(100, [] { failWithErrno(ENOENT); });
        QVERIFY(platform.errorBoxes().first().text.startsWith(
            QStringLiteral("No such file or directory\n")));
    }
};

QTEST_GUILESS_MAIN(ErrorTrapTest)
#include "test_error_trap.moc"
