/*
 * Builds the fixed-size main window from layout values given in twips, ties its widgets to the
 * shared MainWindowState and hands each button, list signal and close to the command functions.
 * The constructor runs createControls, bindState and connectCommands in that order, because the
 * bindings and connections need the widgets to exist. connectCommands also wires the list signals
 * and the hover pointer rule. startUp is a separate call that applies the skin, title, icon and
 * hand pointer under an ErrorTrap and then runs the StartUp sequence. The pointer shown always
 * follows the state's pointer through showPointer.
 */
#include "ui/MainWindow.h"

#include "app/Closing.h"
#include "app/HelpCommand.h"
#include "app/ProgramFolder.h"
#include "app/SampleFiles.h"
#include "app/StartUp.h"
#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "collection/AddAllMp3FilesInFolderCommand.h"
#include "collection/AddFolderCommand.h"
#include "collection/AddMp3FilesCommand.h"
#include "collection/AddSubfoldersCommand.h"
#include "collection/ClearLists.h"
#include "collection/ListDrop.h"
#include "collection/PlaySong.h"
#include "collection/RemoveFolderEntry.h"
#include "counting/CountCommand.h"
#include "export/CopyTimeCommand.h"
#include "export/SaveTimeCommand.h"
#include "ui/HandPointer.h"
#include "ui/HoverPointerFilter.h"
#include "ui/RightPressFocus.h"
#include "ui/TextProgressBar.h"
#include "ui/Twips.h"
#include "ui/WindowLook.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

namespace sundrask {

namespace {

// The one font of the window: bold Arial in fractional points, 11.25 for the buttons and 9 for the
// lists, the frame and the total box.
QFont arialBold(qreal points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Buttons are placed at absolute pixel positions from twipsRect; the window has no layout manager,
// so moving a button means changing its rectangle here.
QPushButton* makeButton(QWidget* parent, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFont(arialBold(11.25));
    return button;
}

// Shared setup for both lists: a flat, read-only, single-selection tree view that selects whole
// rows. It returns the view so the caller can create, set up and store it in one expression.
template <class View> View* makeList(View* view, PathListModel& model, QRect geometry) {
    view->setGeometry(geometry);
    view->setFont(arialBold(9));
    view->setModel(&model);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    // Column widths come from the model in twips and are converted at each change, e.g. 1500 twips
    // become 100 pixels; the connection lives as long as both the model and the view.
    QObject::connect(
        &model, &PathListModel::columnWidthChanged, view,
        [view](int column, int twips) { view->setColumnWidth(column, twipsToPixels(twips)); });
    return view;
}

} // namespace

// The flags give a title bar with system menu, minimize and close buttons and no maximize button;
// with setFixedSize below, the window cannot be resized.
MainWindow::MainWindow(MainWindowState& state, Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state), m_platform(platform) {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(536, 604);
    setFont(arialBold(9));
    // White background; applySkin may later replace it with the button-face colour.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Order matters: bindState and connectCommands use the widgets created here, and would
    // dereference null pointers before it.
    createControls();
    bindState();
    connectCommands();
}

void MainWindow::createControls() {
    filesList =
        makeList(new FilesListView(m_state, this), m_state.files, twipsRect(120, 120, 7800, 2535));
    filesList->setToolTip(QStringLiteral("Double-click item to play it. Move | line to right and "
                                         "out of window to reveal full names."));
    addFilesButton =
        makeButton(this, QStringLiteral("Add MP3 File(s)"), twipsRect(120, 2750, 3840, 405));
    addAllFilesInFolderButton = makeButton(this, QStringLiteral("Add All MP3 File(s) In Folder"),
                                           twipsRect(4080, 2750, 3840, 405));
    startCountingButton =
        makeButton(this, QStringLiteral("Start Counting"), twipsRect(120, 6180, 7800, 405));
    clearFilesButton =
        makeButton(this, QStringLiteral("Clear List"), twipsRect(120, 3260, 3840, 405));
    loadSamplesButton = makeButton(this, QStringLiteral("Load Sample/Example Files"),
                                   twipsRect(4080, 3260, 3840, 405));
    helpButton = makeButton(this, QStringLiteral("Help"), twipsRect(4080, 5690, 3840, 405));
    addFoldersButton =
        makeButton(this, QStringLiteral("Add Folder(s)"), twipsRect(120, 5180, 3840, 405));
    addSubfoldersButton = makeButton(this, QStringLiteral("Add All Subfolders In Folder"),
                                     twipsRect(4080, 5180, 3840, 405));
    foldersList =
        makeList(new FoldersListView(this), m_state.folders, twipsRect(120, 3750, 7800, 1335));
    clearFoldersButton =
        makeButton(this, QStringLiteral("Clear List"), twipsRect(120, 5690, 3840, 405));

    // The two time buttons and the total box are children of the frame, so their rectangles are
    // relative to the frame's corner, not the window's.
    totalFrame = new QGroupBox(QStringLiteral("Total Time:"), this);
    totalFrame->setGeometry(twipsRect(120, 6660, 7800, 1770));
    totalFrame->setFont(arialBold(9));
    totalBox = new QPlainTextEdit(totalFrame);
    totalBox->setGeometry(twipsRect(240, 330, 7320, 780));
    totalBox->setFont(arialBold(9));
    totalBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    totalBox->setTabChangesFocus(true);
    saveTimeButton = makeButton(totalFrame, QStringLiteral("Save Time As Text File"),
                                twipsRect(3960, 1230, 3600, 405));
    copyTimeButton = makeButton(totalFrame, QStringLiteral("Copy Time To Clipboard"),
                                twipsRect(240, 1230, 3600, 405));

    progressBar = new TextProgressBar(this);
    progressBar->setGeometry(twipsRect(120, 8550, 7800, 405));
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(true);
    progressBar->setAlignment(Qt::AlignCenter);

    // Each neighbouring pair is linked, so the 15 widgets make 14 setTabOrder calls and focus runs
    // down the list in the order the header declares.
    const QList<QWidget*> tabOrder{
        filesList,           addFilesButton,     addAllFilesInFolderButton,
        startCountingButton, clearFilesButton,   loadSamplesButton,
        helpButton,          addFoldersButton,   addSubfoldersButton,
        foldersList,         clearFoldersButton, totalBox,
        saveTimeButton,      copyTimeButton,     progressBar};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void MainWindow::bindState() {
    // The current values are copied first, so the bar is right even if no change signal ever
    // follows.
    progressBar->setValue(m_state.progress.value());
    progressBar->setLiteralText(m_state.progress.text());
    connect(&m_state.progress, &ProgressState::valueChanged, progressBar, &QProgressBar::setValue);
    connect(&m_state.progress, &ProgressState::textChanged, progressBar,
            &TextProgressBar::setLiteralText);

    // Skipping equal text matters: setPlainText would reset the cursor and fire textChanged, which
    // writes the same text back into the state.
    connect(&m_state, &MainWindowState::totalTextChanged, totalBox, [this](const QString& text) {
        if (totalBox->toPlainText() != text)
            totalBox->setPlainText(text);
    });
    // Every edit the user makes in the box is written back to the state, so the save and copy
    // commands see the typed text.
    connect(totalBox, &QPlainTextEdit::textChanged, this,
            [this] { m_state.setTotalText(totalBox->toPlainText()); });

    connect(&m_state, &MainWindowState::pointerChanged, this, &MainWindow::showPointer);
}

void MainWindow::connectCommands() {
    // The count command is parented to the window and lives as long as it; the start button only
    // calls start on it.
    m_count = new CountCommand(m_state, m_platform, this);
    // Each button is paired with its command; the lambdas capture this, so they read the state,
    // platform and settings at click time.
    const QList<std::pair<QPushButton*, std::function<void()>>> commands{
        {addFilesButton, [this] { addMp3Files(m_state, m_platform); }},
        {addAllFilesInFolderButton,
         [this] { addAllMp3FilesInFolder(m_state, m_platform, m_settings); }},
        {startCountingButton, [this] { m_count->start(); }},
        {clearFilesButton, [this] { clearFilesList(m_state, m_platform); }},
        {loadSamplesButton, [this] { loadSampleFiles(m_state, m_platform, m_settings); }},
        {helpButton, [this] { showHelp(m_platform); }},
        {addFoldersButton, [this] { addFolder(m_state, m_platform, m_settings); }},
        {addSubfoldersButton,
         [this] { addAllSubfoldersInFolder(m_state, m_platform, m_settings); }},
        {clearFoldersButton, [this] { clearFoldersList(m_state, m_platform); }},
        {saveTimeButton, [this] { saveTimeAsTextFile(m_state, m_platform); }},
        {copyTimeButton, [this] { copyTimeToClipboard(m_state, m_platform); }}};
    // A plain connection: a command runs inside the click, and any dialog it opens blocks until it
    // returns.
    for (const auto& [button, command] : commands)
        connect(button, &QPushButton::clicked, this, command);

    // A right press on the total box gives it the focus; it takes its presses on its viewport.
    new RightPressFocus(totalBox, totalBox->viewport());
    connectListEditing();
    connectHoverPointer();
}

void MainWindow::connectListEditing() {
    // The row is passed on as given, including -1 when nothing is selected.
    connect(foldersList, &FoldersListView::removeRequested, this, [this](int selectedRow) {
        removeSelectedFolderEntry(m_state, m_platform, selectedRow);
    });
    connect(filesList, &FilesListView::playRequested, this,
            [this](int row) { playFilesListEntry(m_state, m_platform, row); });
    // Queued: the drop is answered to the file manager at once, and the folders are read after.
    connect(
        filesList, &FileDropListView::pathsDropped, this,
        [this](const QStringList& paths) { dropOnFilesList(m_state, m_platform, paths); },
        Qt::QueuedConnection);
    connect(
        foldersList, &FileDropListView::pathsDropped, this,
        [this](const QStringList& paths) { dropOnFoldersList(m_state, m_platform, paths); },
        Qt::QueuedConnection);
}

// The filter is parented to the window; each watched widget removes itself from the filter when
// destroyed.
void MainWindow::connectHoverPointer() {
    auto* hover = new HoverPointerFilter(m_state, this);
    for (QPushButton* button :
         {startCountingButton, addAllFilesInFolderButton, loadSamplesButton, copyTimeButton,
          addFilesButton, saveTimeButton, helpButton, clearFoldersButton, clearFilesButton,
          addFoldersButton, addSubfoldersButton})
        hover->watch(button, WindowPointer::Custom);
    // Watching the window itself covers its background; moves over a child button do not count for
    // it, as the filter checks childAt.
    hover->watch(this, WindowPointer::Default);
    hover->watch(totalFrame, WindowPointer::Default);
    // The list's viewport, not the list, receives its mouse moves, so the viewport is what is
    // watched.
    hover->watch(foldersList->viewport(), WindowPointer::Default);
    // The files list applies the same rule itself, as the first step of its own mouse moves.
}

// Each step runs under the trap with its own step number; the trap is also handed to the start-up
// sequence at the end.
void MainWindow::startUp() {
    ErrorTrap trap(m_platform, ErrorLocation::StartUp);
    trap.step(100, [&] { applySkin(this, totalFrame, programFolder()); });
    trap.step(102, [&] {
        setWindowTitle(QLatin1String(ProductName));
        setWindowIcon(QIcon(QStringLiteral(":/icons/sundrask.png")));
        setApplicationTitle(deriveApplicationTitle(QLatin1String(ProductName)));
    });
    // The hand pointer is loaded only when its file exists; otherwise the custom pointer stays the
    // default-constructed QCursor, the arrow.
    bool handPointerPresent = false;
    trap.step(104, [&] { handPointerPresent = fileExists(StartUp::handPointerPath()); });
    if (handPointerPresent)
        trap.step(106, [&] { setCustomPointer(loadCursorFile(StartUp::handPointerPath())); });

    // The home page draw and opened paths must be set before startUp; setting them afterwards does
    // not reach this sequence.
    StartUp sequence(m_state, m_platform, m_settings);
    sequence.setHomePageDraw(m_homePageDraw);
    sequence.setOpenedPaths(m_openedPaths);
    sequence.run(trap);
}

// Reapplying the current pointer means that if the state already asks for the custom pointer, the
// loaded picture shows at once.
void MainWindow::setCustomPointer(const QCursor& cursor) {
    m_customPointer = cursor;
    showPointer(m_state.pointer());
}

// Default unsets the cursor so the window falls back to its usual pointer; Hourglass shows Qt's
// wait cursor.
void MainWindow::showPointer(WindowPointer pointer) {
    switch (pointer) {
    case WindowPointer::Default:
        unsetCursor();
        break;
    case WindowPointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case WindowPointer::Custom:
        setCursor(m_customPointer);
        break;
    }
}

// closeProgram runs before the event is accepted, so the lists are saved while the window still
// exists.
void MainWindow::closeEvent(QCloseEvent* event) {
    closeProgram(m_state, m_platform, m_settings);
    event->accept();
}

} // namespace sundrask
