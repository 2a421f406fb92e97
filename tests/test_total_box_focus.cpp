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
        Form1 form(state, platform);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.PushButton1->setFocus();
        QVERIFY(form.PushButton1->hasFocus());

        // Sent directly rather than through the window system, so that Qt's own click-to-focus
        // does not take part and only the program's handling of the press shows.
        const QPoint inside(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, inside,
                          form.Text5->viewport()->mapToGlobal(inside), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(form.Text5->viewport(), &press);

        QCOMPARE(form.Text5->hasFocus(), focused);
        QCOMPARE(form.PushButton1->hasFocus(), !focused);
    }
};

QTEST_MAIN(TotalBoxFocusTest)
#include "test_total_box_focus.moc"
