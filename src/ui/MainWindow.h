#pragma once

#include "app/HomePage.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "ui/FilesListView.h"
#include "ui/FoldersListView.h"

#include <QCursor>
#include <QWidget>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace sundrask {

class CountCommand;
class Platform;
class TextProgressBar;

// The one window. It lays out the controls, shows the state the commands change and hands
// every click to them; the commands themselves live in the core library.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(MainWindowState& state, Platform& platform, QWidget* parent = nullptr);

    // The start-up sequence, run once before the window is first shown.
    void startUp();
    // Tests decide whether this start opens the maker's home page.
    void setHomePageDraw(PercentDraw draw) { m_homePageDraw = std::move(draw); }
    // Files and folders from the command line, added to the lists during the start-up.
    void setOpenedPaths(const QStringList& paths) { m_openedPaths = paths; }

    MainWindowState& state() { return m_state; }

    // The controls, in tab order.
    FilesListView* filesList = nullptr;
    QPushButton* addFilesButton = nullptr;
    QPushButton* addAllFilesInFolderButton = nullptr;
    QPushButton* startCountingButton = nullptr;
    QPushButton* clearFilesButton = nullptr;
    QPushButton* loadSamplesButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* addFoldersButton = nullptr;
    QPushButton* addSubfoldersButton = nullptr;
    FoldersListView* foldersList = nullptr;
    QPushButton* clearFoldersButton = nullptr;
    QGroupBox* totalFrame = nullptr;
    QPlainTextEdit* totalBox = nullptr;
    QPushButton* saveTimeButton = nullptr;
    QPushButton* copyTimeButton = nullptr;
    TextProgressBar* progressBar = nullptr;

    // Loaded at start-up from the hand pointer file; the arrow until then.
    void setCustomPointer(const QCursor& cursor);

protected:
    // Saves both lists and ends the program; the close is never refused.
    void closeEvent(QCloseEvent* event) override;

private:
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

} // namespace sundrask
