#pragma once

#include "app/HomePage.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "ui/FilesListView.h"
#include "ui/FoldersListView.h"

#include <QCursor>
#include <QWidget>

class CountCommand;
class Platform;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class TextProgressBar;

// The one window. It lays out the controls, shows the state the commands change and hands
// every click to them; the commands themselves live in the core library.
class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1(MainWindowState& state, Platform& platform, QWidget* parent = nullptr);

    // Form_Load: the start-up sequence, run once before the window is first shown.
    void formLoad();
    // Tests decide whether this start opens the maker's home page.
    void setHomePageDraw(PercentDraw draw) { m_homePageDraw = std::move(draw); }
    // Files and folders from the command line, added to the lists during the start-up.
    void setOpenedPaths(const QStringList& paths) { m_openedPaths = paths; }

    MainWindowState& state() { return m_state; }

    // The controls, named as the program has always named them.
    FilesListView* ListView1 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton11 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QPushButton* PushButton15 = nullptr;
    QPushButton* PushButton21 = nullptr;
    FoldersListView* ListView3 = nullptr;
    QPushButton* PushButton10 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPlainTextEdit* Text5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton4 = nullptr;
    TextProgressBar* ProgressBar1 = nullptr;

    // Loaded at start-up from the hand pointer file; the arrow until then.
    void setCustomPointer(const QCursor& cursor);

protected:
    // Saves both lists and ends the program; the close is never refused.
    void closeEvent(QCloseEvent* event) override;

private:
    // The click handlers, each handing over to its command in the core library.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton9_Click();
    void PushButton10_Click();
    void PushButton11_Click();
    void PushButton15_Click();
    void PushButton21_Click();

    void createControls();
    void bindState();
    void connectCommands();
    void connectListEditing();
    void connectHoverPointer();
    void showPointer(WindowPointer pointer);

    MainWindowState& m_state;
    Platform& m_platform;
    SettingsStore m_settings;
    PercentDraw m_homePageDraw;
    QStringList m_openedPaths;
    CountCommand* m_count = nullptr;
    QCursor m_customPointer;
};
