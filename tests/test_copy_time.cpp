// "Copy Time To Clipboard": the clipboard text, the retry rule and the confirmation.
#include "base/ApplicationTitle.h"
#include "base/MainWindowState.h"
#include "export/CopyTimeCommand.h"
#include "support/ScriptedPlatform.h"
#include "ui/MainWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace sundrask;

namespace {
// The whole confirmation is compared character for character, so any change to its wording or line
// breaks fails every test in this file.
const QString Confirmation =
    QStringLiteral("Results have been copied to the clipboard.\n\nClick a text area where you "
                   "normally type and press Ctrl+V to paste the clipboard.");
// A sample total in the three-line form the count produces; it only has to reach the clipboard
// unchanged, so nothing here checks its arithmetic.
const QString ThreeLines = QStringLiteral("Total music collection time for 2 songs is:\n"
                                          "0:00:05.000\n(5 seconds)");

// Every path ends here, including the one where the clipboard never took the text: exactly one
// plain Ok message with the application title and no icon, and never an error box.
void verifyConfirmedOnce(const ScriptedPlatform& platform) {
    QVERIFY(platform.errorBoxes().isEmpty());
    QCOMPARE(platform.messages.size(), 1);
    const MessageRequest& message = platform.messages.first();
    QCOMPARE(message.text, Confirmation);
    QCOMPARE(message.title, applicationTitle());
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(message.icon, MessageIcon::None);
}
} // namespace

class CopyTimeTest : public QObject {
    Q_OBJECT
private slots:
    void placesTheBoxTextExactly_data() {
        QTest::addColumn<QString>("total");
        // Rows cover an empty box, several lines, and leading spaces, a dash, an umlaut and
        // trailing blank lines, so any trimming or re-encoding of the text would show.
        QTest::newRow("empty box") << QString();
        QTest::newRow("three result lines") << ThreeLines;
        QTest::newRow("text typed into the box") << QStringLiteral("  Zeit: 1 Stunde — ü\n\n");
    }
    void placesTheBoxTextExactly() {
        QFETCH(QString, total);
        ScriptedPlatform platform;
        // Starting with other text tells a replaced clipboard from one left as it was, which
        // matters most for the empty row.
        platform.clipboard = QStringLiteral("what was there before");
        MainWindowState state;
        state.setTotalText(total);

        copyTimeToClipboard(state, platform);

        QCOMPARE(platform.clipboard, total);
        // The clipboard is cleared exactly once before the text is set, even when the text is
        // empty.
        QCOMPARE(platform.clipboardClears, 1);
        verifyConfirmedOnce(platform);
    }

    // Each of the two clipboard operations gets 1000 attempts; the scripted clipboard fails the
    // given number of attempts, counted across both, before it works again.
    void busyClipboardIsRetriedAndNeverReported_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("clears");
        QTest::addColumn<bool>("placed");
        QTest::newRow("free") << 0 << 1 << true;
        // With 999 failures, clearing fails 999 times and works on its 1000th attempt, so one
        // clear is counted.
        QTest::newRow("clear works at its last attempt") << 999 << 1 << true;
        // With 1000 failures, clearing uses up all 1000 attempts without success, and setting then
        // works at its first attempt.
        QTest::newRow("clear gives up, set works at once") << 1000 << 0 << true;
        // With 1999 failures, clearing fails 1000 times and setting fails 999 times, then works on
        // its 1000th attempt.
        QTest::newRow("set works at its last attempt") << 1999 << 0 << true;
        // With 2000 failures, both operations run out of attempts; the old text stays and the
        // confirmation still appears.
        QTest::newRow("both give up") << 2000 << 0 << false;
    }
    void busyClipboardIsRetriedAndNeverReported() {
        QFETCH(int, failures);
        QFETCH(int, clears);
        QFETCH(bool, placed);
        ScriptedPlatform platform;
        platform.clipboard = QStringLiteral("old");
        platform.clipboardFailuresLeft = failures;
        MainWindowState state;
        state.setTotalText(ThreeLines);

        copyTimeToClipboard(state, platform);

        QCOMPARE(platform.clipboardClears, clears);
        QCOMPARE(platform.clipboard, placed ? ThreeLines : QStringLiteral("old"));
        // Every scripted failure was used up, so no operation stopped early. In the last row a
        // 2001st attempt would have worked and placed the text, so "old" staying also caps the
        // attempts at 1000 per operation.
        QCOMPARE(platform.clipboardFailuresLeft, 0);
        verifyConfirmedOnce(platform);
    }

    void buttonCopiesWhatTheTotalBoxShows() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        // The text is put into the widget, not into the state, so the button has to copy what the
        // box shows.
        window.totalBox->setPlainText(ThreeLines);

        window.copyTimeButton->click();

        QCOMPARE(platform.clipboard, ThreeLines);
        verifyConfirmedOnce(platform);
    }
};

QTEST_MAIN(CopyTimeTest)
#include "test_copy_time.moc"
