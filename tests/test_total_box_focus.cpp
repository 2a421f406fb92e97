// The total box takes the keyboard focus on a right-button press; other buttons are left to the
// text box's own handling.
#include "base/MainWindowState.h"
#include "support/ScriptedPlatform.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace sundrask;

class TotalBoxFocusTest : public QObject {
    Q_OBJECT
private slots:
    void rightPressFocusesTheTotalBox_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("focused");
        QTest::newRow("right") << Qt::RightButton << true;
        QTest::newRow("left") << Qt::LeftButton << false;
        QTest::newRow("middle") << Qt::MiddleButton << false;
    }
    void rightPressFocusesTheTotalBox() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, focused);
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.startCountingButton->setFocus();
        QVERIFY(window.startCountingButton->hasFocus());

        // Sent directly rather than through the window system, so that Qt's own click-to-focus
        // does not take part and only the program's handling of the press shows.
        const QPoint inside(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, inside,
                          window.totalBox->viewport()->mapToGlobal(inside), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(window.totalBox->viewport(), &press);

        QCOMPARE(window.totalBox->hasFocus(), focused);
        QCOMPARE(window.startCountingButton->hasFocus(), !focused);
    }
};

QTEST_MAIN(TotalBoxFocusTest)
#include "test_total_box_focus.moc"
