#include "ui/MainWindow.h"

#include "app/HelpCommand.h"
#include "app/ProgramFolder.h"
#include "app/Closing.h"
#include "app/SampleFiles.h"
#include "app/StartUp.h"
#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "collection/AddAllMp3FilesInFolderCommand.h"
#include "collection/AddFolderCommand.h"
#include "collection/AddMp3FilesCommand.h"
#include "collection/AddSubfoldersCommand.h"
#include "collection/ClearLists.h"
#include "base/FileTests.h"
#include "collection/ListDrop.h"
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

namespace {

QFont arialBold(qreal points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QPushButton* makeButton(QWidget* parent, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFont(arialBold(11.25));
    return button;
}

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
    QObject::connect(
        &model, &PathListModel::columnWidthChanged, view,
        [view](int column, int twips) { view->setColumnWidth(column, twipsToPixels(twips)); });
    return view;
}

} // namespace

Form1::Form1(MainWindowState& state, Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state), m_platform(platform) {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(536, 604);
    setFont(arialBold(9));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    createControls();
    bindState();
    connectCommands();
}

void Form1::createControls() {
    ListView1 =
        makeList(new FilesListView(m_state, this), m_state.files, twipsRect(120, 120, 7800, 2535));
    ListView1->setToolTip(QStringLiteral("Double-click item to play it. Move | line to right and "
                                         "out of window to reveal full names."));
    PushButton5 =
        makeButton(this, QStringLiteral("Add MP3 File(s)"), twipsRect(120, 2750, 3840, 405));
    PushButton2 = makeButton(this, QStringLiteral("Add All MP3 File(s) In Folder"),
                             twipsRect(4080, 2750, 3840, 405));
    PushButton1 =
        makeButton(this, QStringLiteral("Start Counting"), twipsRect(120, 6180, 7800, 405));
    PushButton11 = makeButton(this, QStringLiteral("Clear List"), twipsRect(120, 3260, 3840, 405));
    PushButton3 = makeButton(this, QStringLiteral("Load Sample/Example Files"),
                             twipsRect(4080, 3260, 3840, 405));
    PushButton9 = makeButton(this, QStringLiteral("Help"), twipsRect(4080, 5690, 3840, 405));
    PushButton15 =
        makeButton(this, QStringLiteral("Add Folder(s)"), twipsRect(120, 5180, 3840, 405));
    PushButton21 = makeButton(this, QStringLiteral("Add All Subfolders In Folder"),
                              twipsRect(4080, 5180, 3840, 405));
    ListView3 =
        makeList(new FoldersListView(this), m_state.folders, twipsRect(120, 3750, 7800, 1335));
    PushButton10 = makeButton(this, QStringLiteral("Clear List"), twipsRect(120, 5690, 3840, 405));

    Frame3 = new QGroupBox(QStringLiteral("Total Time:"), this);
    Frame3->setGeometry(twipsRect(120, 6660, 7800, 1770));
    Frame3->setFont(arialBold(9));
    Text5 = new QPlainTextEdit(Frame3);
    Text5->setGeometry(twipsRect(240, 330, 7320, 780));
    Text5->setFont(arialBold(9));
    Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text5->setTabChangesFocus(true);
    PushButton6 = makeButton(Frame3, QStringLiteral("Save Time As Text File"),
                             twipsRect(3960, 1230, 3600, 405));
    PushButton4 = makeButton(Frame3, QStringLiteral("Copy Time To Clipboard"),
                             twipsRect(240, 1230, 3600, 405));

    ProgressBar1 = new TextProgressBar(this);
    ProgressBar1->setGeometry(twipsRect(120, 8550, 7800, 405));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);

    const QList<QWidget*> tabOrder{ListView1,    PushButton5, PushButton2,  PushButton1,
                                   PushButton11, PushButton3, PushButton9,  PushButton15,
                                   PushButton21, ListView3,   PushButton10, Text5,
                                   PushButton6,  PushButton4, ProgressBar1};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void Form1::bindState() {
    ProgressBar1->setValue(m_state.progress.value());
    ProgressBar1->setLiteralText(m_state.progress.text());
    connect(&m_state.progress, &ProgressState::valueChanged, ProgressBar1, &QProgressBar::setValue);
    connect(&m_state.progress, &ProgressState::textChanged, ProgressBar1,
            &TextProgressBar::setLiteralText);

    connect(&m_state, &MainWindowState::totalTextChanged, Text5, [this](const QString& text) {
        if (Text5->toPlainText() != text)
            Text5->setPlainText(text);
    });
    connect(Text5, &QPlainTextEdit::textChanged, this,
            [this] { m_state.setTotalText(Text5->toPlainText()); });

    connect(&m_state, &MainWindowState::pointerChanged, this, &Form1::showPointer);
}

void Form1::connectCommands() {
    m_count = new CountCommand(m_state, m_platform, this);
    const QList<std::pair<QPushButton*, void (Form1::*)()>> handlers{
        {PushButton1, &Form1::PushButton1_Click},   {PushButton2, &Form1::PushButton2_Click},
        {PushButton3, &Form1::PushButton3_Click},   {PushButton4, &Form1::PushButton4_Click},
        {PushButton5, &Form1::PushButton5_Click},   {PushButton6, &Form1::PushButton6_Click},
        {PushButton9, &Form1::PushButton9_Click},   {PushButton10, &Form1::PushButton10_Click},
        {PushButton11, &Form1::PushButton11_Click}, {PushButton15, &Form1::PushButton15_Click},
        {PushButton21, &Form1::PushButton21_Click}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);

    // Text5_MouseDown: the text box takes its mouse presses on its viewport.
    new RightPressFocus(Text5, Text5->viewport());
    connectListEditing();
    connectHoverPointer();
}

void Form1::PushButton1_Click() {
    m_count->PushButton1_Click();
}
void Form1::PushButton2_Click() {
    addAllMp3FilesInFolder(m_state, m_platform, m_settings);
}
void Form1::PushButton3_Click() {
    ::PushButton3_Click(m_state, m_platform, m_settings);
}
void Form1::PushButton4_Click() {
    copyTimeToClipboard(m_state, m_platform);
}
void Form1::PushButton5_Click() {
    addMp3Files(m_state, m_platform);
}
void Form1::PushButton6_Click() {
    saveTimeAsTextFile(m_state, m_platform);
}
void Form1::PushButton9_Click() {
    showHelp(m_platform);
}
void Form1::PushButton10_Click() {
    clearFoldersList(m_state, m_platform);
}
void Form1::PushButton11_Click() {
    clearFilesList(m_state, m_platform);
}
void Form1::PushButton15_Click() {
    addFolder(m_state, m_platform, m_settings);
}
void Form1::PushButton21_Click() {
    addAllSubfoldersInFolder(m_state, m_platform, m_settings);
}

void Form1::connectListEditing() {
    connect(ListView3, &FoldersListView::removeRequested, this, [this](int selectedRow) {
        removeSelectedFolderEntry(m_state, m_platform, selectedRow);
    });
    // Queued: the drop is answered to the file manager at once, and the folders are read after.
    connect(
        ListView1, &FileDropListView::pathsDropped, this,
        [this](const QStringList& paths) { dropOnFilesList(m_state, m_platform, paths); },
        Qt::QueuedConnection);
    connect(
        ListView3, &FileDropListView::pathsDropped, this,
        [this](const QStringList& paths) { dropOnFoldersList(m_state, m_platform, paths); },
        Qt::QueuedConnection);
}

void Form1::connectHoverPointer() {
    auto* hover = new HoverPointerFilter(m_state, this);
    for (QPushButton* button :
         {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6, PushButton9,
          PushButton10, PushButton11, PushButton15, PushButton21})
        hover->watch(button, WindowPointer::Custom);
    hover->watch(this, WindowPointer::Default);
    hover->watch(Frame3, WindowPointer::Default);
    hover->watch(ListView3->viewport(), WindowPointer::Default);
    // The files list applies the same rule itself, as the first step of its own mouse moves.
}

void Form1::formLoad() {
    ErrorTrap trap(m_platform, ErrorLocation::FormLoad);
    trap.step(100, [&] { applySkin(this, Frame3, programFolder()); });
    trap.step(102, [&] {
        setWindowTitle(QLatin1String(ProductName));
        setWindowIcon(QIcon(QStringLiteral(":/icons/sundrask.png")));
        setApplicationTitle(deriveApplicationTitle(QLatin1String(ProductName)));
    });
    bool handPointerPresent = false;
    trap.step(104, [&] { handPointerPresent = FileExists(StartUp::handPointerPath()); });
    if (handPointerPresent)
        trap.step(106, [&] { setCustomPointer(loadCursorFile(StartUp::handPointerPath())); });

    StartUp startUp(m_state, m_platform, m_settings);
    startUp.setHomePageDraw(m_homePageDraw);
    startUp.setOpenedPaths(m_openedPaths);
    startUp.run(trap);
}

void Form1::setCustomPointer(const QCursor& cursor) {
    m_customPointer = cursor;
    showPointer(m_state.pointer());
}

void Form1::showPointer(WindowPointer pointer) {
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

void Form1::closeEvent(QCloseEvent* event) {
    QueryUnload(m_state, m_platform, m_settings);
    event->accept();
}
