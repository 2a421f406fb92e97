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

using namespace sundrask;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test, but m_programFolder is one temporary folder for the whole
    // object. A file written by one test is seen by the later ones.
    void init() {
        QVERIFY(m_programFolder.isValid());
        setProgramFolderForTesting(m_programFolder.path());
    }

    void controlsSitWhereTheTablePutsThem() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);

        // caption stays empty for controls that are not push buttons.
        struct Expected {
            QWidget* widget;
            QString caption;
            QRect geometry;
        };
        // Each geometry is relative to the control's parent. totalBox and the two time buttons lie
        // inside totalFrame, so their rectangles are in frame coordinates.
        const QList<Expected> table{
            {window.filesList, {}, {8, 8, 520, 169}},
            {window.addFilesButton, "Add MP3 File(s)", {8, 183, 256, 27}},
            {window.addAllFilesInFolderButton,
             "Add All MP3 File(s) In Folder",
             {272, 183, 256, 27}},
            {window.startCountingButton, "Start Counting", {8, 412, 520, 27}},
            {window.clearFilesButton, "Clear List", {8, 217, 256, 27}},
            {window.loadSamplesButton, "Load Sample/Example Files", {272, 217, 256, 27}},
            {window.helpButton, "Help", {272, 379, 256, 27}},
            {window.addFoldersButton, "Add Folder(s)", {8, 345, 256, 27}},
            {window.addSubfoldersButton, "Add All Subfolders In Folder", {272, 345, 256, 27}},
            {window.foldersList, {}, {8, 250, 520, 89}},
            {window.clearFoldersButton, "Clear List", {8, 379, 256, 27}},
            {window.totalFrame, "Total Time:", {8, 444, 520, 118}},
            {window.totalBox, {}, {16, 22, 488, 52}},
            {window.saveTimeButton, "Save Time As Text File", {264, 82, 240, 27}},
            {window.copyTimeButton, "Copy Time To Clipboard", {16, 82, 240, 27}},
            {window.progressBar, {}, {8, 570, 520, 27}},
        };
        for (const Expected& control : table) {
            QCOMPARE(control.widget->geometry(), control.geometry);
            // Caption and font are checked only for push buttons. The frame's caption is checked
            // separately through its title.
            if (auto* button = qobject_cast<QPushButton*>(control.widget)) {
                QCOMPARE(button->text(), control.caption);
                QCOMPARE(button->font().family(), QStringLiteral("Arial"));
                QVERIFY(button->font().bold());
                QCOMPARE(button->font().pointSizeF(), 11.25);
            }
        }
        QCOMPARE(window.totalFrame->title(), QStringLiteral("Total Time:"));
        QCOMPARE(window.totalBox->parentWidget(), window.totalFrame);
        QCOMPARE(window.copyTimeButton->parentWidget(), window.totalFrame);
        // The total box always shows its vertical scroll bar, even when the text fits.
        QCOMPARE(window.totalBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(window.progressBar->text(), QStringLiteral("Progress Bar"));
        QVERIFY(
            window.filesList->toolTip().startsWith(QStringLiteral("Double-click item to play")));
        QVERIFY(window.foldersList->toolTip().isEmpty());
    }

    void tabOrderFollowsTheTable() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        const QList<QWidget*> order{
            window.filesList,           window.addFilesButton,     window.addAllFilesInFolderButton,
            window.startCountingButton, window.clearFilesButton,   window.loadSamplesButton,
            window.helpButton,          window.addFoldersButton,   window.addSubfoldersButton,
            window.foldersList,         window.clearFoldersButton, window.totalBox,
            window.saveTimeButton,      window.copyTimeButton,     window.progressBar};
        // The focus chain also holds the lists' inner parts; only the controls' order matters.
        QList<QWidget*> chain;
        // Starting at filesList, this follows the focus chain around once and stops when the chain
        // returns to filesList. Each control from the table is collected the first time it is met.
        QWidget* widget = window.filesList;
        do {
            if (order.contains(widget) && !chain.contains(widget))
                chain.append(widget);
            widget = widget->nextInFocusChain();
        } while (widget != window.filesList);
        // saveTimeButton comes before copyTimeButton here, even though copy sits to its left.
        QCOMPARE(chain, order);
    }

    void windowIsFixedWhiteAndMinimisable() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        // Equal minimum and maximum sizes fix the window at 536 by 604.
        QCOMPARE(window.size(), QSize(536, 604));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // The window can be minimised but offers no maximise button.
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
    }

    void loadSetsCaptionAndTitle() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        // startUp sets the window title, the application title and the icon, all without an error
        // box.
        window.startUp();
        QCOMPARE(window.windowTitle(), QStringLiteral("Sundrask"));
        QCOMPARE(applicationTitle(), QStringLiteral("Sundrask"));
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(platform.errorBoxes().isEmpty());
    }

    void skinFileColoursWindowAndFrame() {
        ScriptedPlatform platform;
        MainWindowState state;
        QVERIFY(QDir(m_programFolder.path()).mkpath(QStringLiteral("x")));
        // The skin is a style sheet at x/o.cjs inside the program folder, read by startUp.
        QFile skin(m_programFolder.filePath(QStringLiteral("x/o.cjs")));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write("QPushButton { color: #123456; }");
        skin.close();

        MainWindow window(state, platform);
        window.startUp();
        // A skin replaces the white background, and the total frame is coloured to match the
        // window.
        QVERIFY(window.palette().color(QPalette::Window) != QColor(Qt::white));
        QCOMPARE(window.totalFrame->palette().color(QPalette::Window),
                 window.palette().color(QPalette::Window));
        QVERIFY(window.styleSheet().contains(QStringLiteral("#123456")));
        // The file is removed so that later tests, which share this program folder, start with no
        // skin.
        QFile::remove(skin.fileName());
    }

    void helpShowsOneMessageAndChangesNothing() {
        ScriptedPlatform platform;
        MainWindowState state;
        state.files.append(QStringLiteral("/music/a.mp3"));
        MainWindow window(state, platform);
        window.startUp();
        // A real mouse click on the Help button must produce exactly one message request.
        QTest::mouseClick(window.helpButton, Qt::LeftButton);
        QCOMPARE(platform.messages.size(), 1);
        const MessageRequest& help = platform.messages.first();
        QVERIFY(help.text.startsWith(QStringLiteral("Questions? Please contact Team Halvorn at ")));
        QVERIFY(help.text.endsWith(QStringLiteral("/contact/")));
        QCOMPARE(help.title, applicationTitle());
        // The help box has the application title, no icon and only an Ok button.
        QCOMPARE(help.icon, MessageIcon::None);
        QCOMPARE(help.buttons, MessageButtons::Ok);
        // Help must not touch the lists.
        QCOMPARE(state.files.texts(), QStringList{QStringLiteral("/music/a.mp3")});
    }

    void barShowsItsTextLiterally() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        // In a QProgressBar format, %p stands for the percentage. The bar must show this text
        // unchanged rather than substitute the value.
        state.progress.setText(QStringLiteral("Processing: 100%p.mp3"));
        state.progress.setValue(40);
        QCOMPARE(window.progressBar->text(), QStringLiteral("Processing: 100%p.mp3"));
    }

    void totalBoxFollowsStateBothWays() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        // Text set on the state appears in the box, and text typed in the box flows back to the
        // state.
        state.setTotalText(QStringLiteral("one\ntwo"));
        QCOMPARE(window.totalBox->toPlainText(), QStringLiteral("one\ntwo"));
        window.totalBox->setPlainText(QStringLiteral("typed"));
        QCOMPARE(state.totalText(), QStringLiteral("typed"));
    }

private:
    TemporaryConfigHome m_configHome; // startUp reads and writes the settings
    // The temporary folder stands as the program folder for every test, through init.
    QTemporaryDir m_programFolder;
};

// Widgets are created, so a full GUI application is needed.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
