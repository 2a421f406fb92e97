// The window: controls, layout, look, title, "Help".
#include "app/ProgramFolder.h"
#include "base/ApplicationTitle.h"
#include "base/MainWindowState.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryConfigHome.h"
#include "ui/MainWindow.h"
#include "ui/TextProgressBar.h"

#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_programFolder.isValid());
        setProgramFolderForTesting(m_programFolder.path());
    }

    void controlsSitWhereTheTablePutsThem() {
        ScriptedPlatform platform;
        MainWindowState state;
        Form1 form(state, platform);

        struct Expected {
            QWidget* widget;
            QString caption;
            QRect geometry;
        };
        const QList<Expected> table{
            {form.ListView1, {}, {8, 8, 520, 169}},
            {form.PushButton5, "Add MP3 File(s)", {8, 183, 256, 27}},
            {form.PushButton2, "Add All MP3 File(s) In Folder", {272, 183, 256, 27}},
            {form.PushButton1, "Start Counting", {8, 412, 520, 27}},
            {form.PushButton11, "Clear List", {8, 217, 256, 27}},
            {form.PushButton3, "Load Sample/Example Files", {272, 217, 256, 27}},
            {form.PushButton9, "Help", {272, 379, 256, 27}},
            {form.PushButton15, "Add Folder(s)", {8, 345, 256, 27}},
            {form.PushButton21, "Add All Subfolders In Folder", {272, 345, 256, 27}},
            {form.ListView3, {}, {8, 250, 520, 89}},
            {form.PushButton10, "Clear List", {8, 379, 256, 27}},
            {form.Frame3, "Total Time:", {8, 444, 520, 118}},
            {form.Text5, {}, {16, 22, 488, 52}},
            {form.PushButton6, "Save Time As Text File", {264, 82, 240, 27}},
            {form.PushButton4, "Copy Time To Clipboard", {16, 82, 240, 27}},
            {form.ProgressBar1, {}, {8, 570, 520, 27}},
        };
        for (const Expected& control : table) {
            QCOMPARE(control.widget->geometry(), control.geometry);
            if (auto* button = qobject_cast<QPushButton*>(control.widget)) {
                QCOMPARE(button->text(), control.caption);
                QCOMPARE(button->font().family(), QStringLiteral("Arial"));
                QVERIFY(button->font().bold());
                QCOMPARE(button->font().pointSizeF(), 11.25);
            }
        }
        QCOMPARE(form.Frame3->title(), QStringLiteral("Total Time:"));
        QCOMPARE(form.Text5->parentWidget(), form.Frame3);
        QCOMPARE(form.PushButton4->parentWidget(), form.Frame3);
        QCOMPARE(form.Text5->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form.ProgressBar1->text(), QStringLiteral("Progress Bar"));
        QVERIFY(form.ListView1->toolTip().startsWith(QStringLiteral("Double-click item to play")));
        QVERIFY(form.ListView3->toolTip().isEmpty());
    }

    void tabOrderFollowsTheTable() {
        ScriptedPlatform platform;
        MainWindowState state;
        Form1 form(state, platform);
        const QList<QWidget*> order{form.ListView1,   form.PushButton5,  form.PushButton2,
                                    form.PushButton1, form.PushButton11, form.PushButton3,
                                    form.PushButton9, form.PushButton15, form.PushButton21,
                                    form.ListView3,   form.PushButton10, form.Text5,
                                    form.PushButton6, form.PushButton4,  form.ProgressBar1};
        // The focus chain also holds the lists' inner parts; only the controls' order matters.
        QList<QWidget*> chain;
        QWidget* widget = form.ListView1;
        do {
            if (order.contains(widget) && !chain.contains(widget))
                chain.append(widget);
            widget = widget->nextInFocusChain();
        } while (widget != form.ListView1);
        QCOMPARE(chain, order);
    }

    void windowIsFixedWhiteAndMinimisable() {
        ScriptedPlatform platform;
        MainWindowState state;
        Form1 form(state, platform);
        QCOMPARE(form.size(), QSize(536, 604));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    }

    void loadSetsCaptionAndTitle() {
        ScriptedPlatform platform;
        MainWindowState state;
        Form1 form(state, platform);
        form.formLoad();
        QCOMPARE(form.windowTitle(), QStringLiteral("Sundrask"));
        QCOMPARE(applicationTitle(), QStringLiteral("Sundrask"));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(platform.errorBoxes().isEmpty());
    }

    void skinFileColoursWindowAndFrame() {
        ScriptedPlatform platform;
        MainWindowState state;
        QVERIFY(QDir(m_programFolder.path()).mkpath(QStringLiteral("x")));
        QFile skin(m_programFolder.filePath(QStringLiteral("x/o.cjs")));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write("QPushButton { color: #123456; }");
        skin.close();

        Form1 form(state, platform);
        form.formLoad();
        QVERIFY(form.palette().color(QPalette::Window) != QColor(Qt::white));
        QCOMPARE(form.Frame3->palette().color(QPalette::Window),
                 form.palette().color(QPalette::Window));
        QVERIFY(form.styleSheet().contains(QStringLiteral("#123456")));
        QFile::remove(skin.fileName());
    }

    void helpShowsOneMessageAndChangesNothing() {
        ScriptedPlatform platform;
        MainWindowState state;
        state.files.append(QStringLiteral("/music/a.mp3"));
        Form1 form(state, platform);
        form.formLoad();
        QTest::mouseClick(form.PushButton9, Qt::LeftButton);
        QCOMPARE(platform.messages.size(), 1);
        const MessageRequest& help = platform.messages.first();
        QVERIFY(help.text.startsWith(QStringLiteral("Questions? Please contact Team Halvorn at ")));
        QVERIFY(help.text.endsWith(QStringLiteral("/contact/")));
        QCOMPARE(help.title, applicationTitle());
        QCOMPARE(help.icon, MessageIcon::None);
        QCOMPARE(help.buttons, MessageButtons::Ok);
        QCOMPARE(state.files.texts(), QStringList{QStringLiteral("/music/a.mp3")});
    }

    void barShowsItsTextLiterally() {
        ScriptedPlatform platform;
        MainWindowState state;
        Form1 form(state, platform);
        state.progress.setText(QStringLiteral("Processing: 100%p.mp3"));
        state.progress.setValue(40);
        QCOMPARE(form.ProgressBar1->text(), QStringLiteral("Processing: 100%p.mp3"));
    }

    void totalBoxFollowsStateBothWays() {
        ScriptedPlatform platform;
        MainWindowState state;
        Form1 form(state, platform);
        state.setTotalText(QStringLiteral("one\ntwo"));
        QCOMPARE(form.Text5->toPlainText(), QStringLiteral("one\ntwo"));
        form.Text5->setPlainText(QStringLiteral("typed"));
        QCOMPARE(state.totalText(), QStringLiteral("typed"));
    }

private:
    TemporaryConfigHome m_configHome; // formLoad reads and writes the settings
    QTemporaryDir m_programFolder;
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
