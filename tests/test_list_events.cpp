// The window's lists under synthesised drag, drop, key and mouse events, and the pointer as
// the mouse moves over the window's parts.
#include "app/ProgramFolder.h"
#include "base/MainWindowState.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "ui/MainWindow.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace sundrask;

namespace {
// Put in the resolved list by Window so that its absence proves a rebuild, as in the list editing
// test.
const QString Stale = QStringLiteral("/stale.mp3");

// Returns a new object that the caller owns and must delete, as drop does after the event.
QMimeData* localFiles(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// The list's drag and drop handlers, called directly: the application routes a drag event
// only while a real drag is under way.
struct DropHandlers : FileDropListView {
    using FileDropListView::dragEnterEvent;
    using FileDropListView::dragMoveEvent;
    using FileDropListView::dropEvent;
};

// Sends a mouse event straight to `widget`, with the pointer at `screen` on the screen.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, QPoint screen,
               Qt::MouseButtons buttons) {
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButton(int(Qt::LeftButton));
    if (type == QEvent::MouseButtonRelease)
        buttons = Qt::NoButton;
    // The screen position is passed separately from the local one because the carrying code reads
    // its y against the 305 and 364 limits; aSwapNearTheScreenRowsScrollsTheNeighbourIntoView
    // picks it freely.
    QMouseEvent event(type, local, screen, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Takes the screen position from where the widget really sits on screen.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    sendMouse(widget, type, local, widget->mapToGlobal(local), buttons);
}

// The window with its columns, shown, and both lists filled as asked.
struct Window {
    // platform and state are declared before mainWindow, so they are built first and outlive it,
    // as the MainWindow constructor needs.
    ScriptedPlatform platform;
    MainWindowState state;
    MainWindow mainWindow{state, platform};

    // The columns are added before the rows, and the window is shown, so visualRect gives real row
    // geometry for the positions tests click on.
    Window(const QStringList& files, const QStringList& folders) {
        state.files.addColumn(QStringLiteral("MP3 File(s)"));
        state.folders.addColumn(QStringLiteral("MP3 Folder(s):"));
        state.files.append(files);
        state.folders.append(folders);
        state.resolved.append(Stale);
        mainWindow.show();
    }
    bool rebuilt() const { return !state.resolved.texts().contains(Stale); }

    // Centre of the row's rectangle in viewport coordinates, the point clicks and presses aim at.
    QPoint filesRow(int row) const {
        return mainWindow.filesList->visualRect(state.files.index(row, 0)).center();
    }
    QPoint foldersRow(int row) const {
        return mainWindow.foldersList->visualRect(state.folders.index(row, 0)).center();
    }
    void selectFolder(int row) {
        mainWindow.foldersList->setCurrentIndex(state.folders.index(row, 0));
    }
    // Gives -1 unless exactly one row is selected.
    int selectedFile() const {
        const QModelIndexList rows = mainWindow.filesList->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
};
} // namespace

class ListEventsTest : public QObject {
    Q_OBJECT
private slots:
    // Settings go to a temporary config home and the program folder points at another temporary
    // folder, so the window reads and writes nothing outside them.
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QVERIFY(m_programFolder.isValid());
        setProgramFolderForTesting(m_programFolder.path());
    }

    // Each kind of data is offered to both lists; only a list made wholly of local file URLs is
    // accepted, so one web address in the mix refuses the drag.
    void onlyAListOfLocalFilesMayBeDragged_data() {
        QTest::addColumn<bool>("onFolders");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("accepted");
        for (bool onFolders : {false, true}) {
            const char* list = onFolders ? "folders list: " : "files list: ";
            QTest::addRow("%stext", list) << onFolders << "text" << false;
            QTest::addRow("%simage", list) << onFolders << "image" << false;
            QTest::addRow("%sweb address", list) << onFolders << "web" << false;
            QTest::addRow("%slocal and web mixed", list) << onFolders << "mixed" << false;
            QTest::addRow("%slocal files", list) << onFolders << "files" << true;
        }
    }
    void onlyAListOfLocalFilesMayBeDragged() {
        QFETCH(bool, onFolders);
        QFETCH(QString, offered);
        QFETCH(bool, accepted);
        Window window({}, {});
        // Both lists share FileDropListView, whose drag handlers are tested.
        FileDropListView* list = onFolders
                                     ? static_cast<FileDropListView*>(window.mainWindow.foldersList)
                                     : static_cast<FileDropListView*>(window.mainWindow.filesList);
        QVERIFY(list->viewport()->acceptDrops());

        QMimeData data;
        if (offered == "text")
            data.setText("/music/a.mp3");
        else if (offered == "image")
            data.setImageData(QImage(4, 4, QImage::Format_RGB32));
        else if (offered == "web")
            data.setUrls({QUrl("https://example.com/a.mp3")});
        else if (offered == "mixed")
            data.setUrls({QUrl::fromLocalFile("/music/a.mp3"), QUrl("https://example.com/b")});
        else
            data.setUrls({QUrl::fromLocalFile("/music/a.mp3"), QUrl::fromLocalFile("/b")});

        const QPoint at = list->viewport()->rect().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // The handlers are protected; taken through DropHandlers they become pointers to
        // FileDropListView members, which the next calls apply to list directly.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        enter.accept(); // the list has to refuse it actively
        (list->*&DropHandlers::dragEnterEvent)(&enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        move.accept();
        (list->*&DropHandlers::dragMoveEvent)(&move);
        // The enter and move events must agree on acceptance and on the drop action.
        for (const QDropEvent* event :
             {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move)}) {
            QCOMPARE(event->isAccepted(), accepted);
            // Only read, never moved: the source is told it was copied.
            QCOMPARE(event->dropAction(), accepted ? Qt::CopyAction : Qt::IgnoreAction);
        }
    }

    // The dropped folder's files follow the existing entry in the files list; cover.jpg is listed
    // and ~tmp.mp3 is not, and the resolved list ends up equal to the files list.
    void aFolderDroppedOnTheFilesListAddsItsFilesAndRebuilds() {
        TempTree tree;
        QVERIFY(tree.file("Music/a.mp3"));
        QVERIFY(tree.file("Music/cover.jpg"));
        QVERIFY(tree.file("Music/~tmp.mp3"));
        Window window({"/first.mp3"}, {});
        drop(window.mainWindow.filesList, {tree.path("Music")});
        // QTRY_VERIFY keeps processing events and rechecks until the rebuild shows or time runs
        // out.
        QTRY_VERIFY(window.rebuilt());
        const QStringList expected{"/first.mp3", tree.path("Music/a.mp3"),
                                   tree.path("Music/cover.jpg")};
        QCOMPARE(window.state.files.texts(), expected);
        QCOMPARE(window.state.resolved.texts(), expected);
    }

    // Folders dropped here go to the folders list with a trailing slash, including .hidden; the
    // dropped .MP3 and .mp3 files go to the files list and cover.jpg goes nowhere.
    void foldersAndSongsDroppedOnTheFoldersListGoWhereTheyBelongAndRebuild() {
        TempTree tree;
        QVERIFY(tree.file("Music/a.mp3"));
        QVERIFY(tree.file("Music/sub/b.mp3"));
        QVERIFY(tree.file("Loose/c.MP3"));
        QVERIFY(tree.file("Loose/cover.jpg"));
        QVERIFY(tree.folder(".hidden"));
        Window window({"/first.mp3"}, {"/x/"});
        drop(window.mainWindow.foldersList,
             tree.paths({"Music", "Loose/c.MP3", "Loose/cover.jpg", "Music/a.mp3", ".hidden"}));
        QTRY_VERIFY(window.rebuilt());
        QCOMPARE(window.state.folders.texts(),
                 (QStringList{"/x/", tree.path("Music/"), tree.path(".hidden/")}));
        QCOMPARE(window.state.files.texts(),
                 (QStringList{"/first.mp3"} + tree.paths({"Loose/c.MP3", "Music/a.mp3"})));
        // Music/sub/b.mp3 comes in by scanning Music/, and Music/a.mp3 appears once although it is
        // listed both directly and under Music/; one repeated listing is recorded.
        QCOMPARE(window.state.resolved.texts(),
                 (QStringList{"/first.mp3"} +
                  tree.paths({"Loose/c.MP3", "Music/a.mp3", "Music/sub/b.mp3"})));
        QCOMPARE(window.state.repeatedListings.size(), 1);
    }

    // Row 1 ("/y/") is selected first; each way must remove it unless the window is busy.
    void doubleClickOrDeleteRemovesTheSelectedFolder_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("left");
        const QStringList all{"/x/", "/y/", "/z/"};
        const QStringList withoutY{"/x/", "/z/"};
        QTest::newRow("double-click on the entry") << "double-click" << false << withoutY;
        QTest::newRow("double-click on empty space") << "double-click below" << false << withoutY;
        QTest::newRow("Delete") << "Delete" << false << withoutY;
        QTest::newRow("Shift+Delete") << "Shift+Delete" << false << withoutY;
        QTest::newRow("Delete while busy") << "Delete" << true << all;
        QTest::newRow("double-click while busy") << "double-click" << true << all;
    }
    void doubleClickOrDeleteRemovesTheSelectedFolder() {
        QFETCH(QString, how);
        QFETCH(bool, busy);
        QFETCH(QStringList, left);
        Window window({}, {"/x/", "/y/", "/z/"});
        FoldersListView* list = window.mainWindow.foldersList;
        // This click selects "/y/", the entry every way below acts on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, window.foldersRow(1));
        if (busy)
            window.state.setPointer(WindowPointer::Hourglass);
        if (how == "double-click") {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, window.foldersRow(1));
        } else if (how == "double-click below") {
            // A point 5 pixels in and 3 above the viewport's bottom, checked to hit no entry; the
            // double-click there still removes the selected "/y/".
            const QPoint below = list->viewport()->rect().bottomLeft() + QPoint(5, -3);
            QVERIFY(!list->indexAt(below).isValid());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        } else {
            QTest::keyClick(list, Qt::Key_Delete,
                            how.startsWith("Shift") ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(window.state.folders.texts(), left);
        // A rebuild runs in every row, even when busy blocks the removal.
        QVERIFY(window.rebuilt());
    }

    // Delete with no entry removes nothing, but the rebuild still replaces Stale with the
    // files-list entry.
    void deleteOnAnEmptyListOnlyRebuilds() {
        Window window({"/f.mp3"}, {});
        window.mainWindow.foldersList->setFocus();
        QTest::keyClick(window.mainWindow.foldersList, Qt::Key_Delete);
        QCOMPARE(window.state.resolved.texts(), QStringList{"/f.mp3"});
    }

    // None of these keys removes an entry or triggers a rebuild.
    void otherKeysChangeNothing() {
        Window window({}, {"/x/", "/y/"});
        window.selectFolder(0);
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Insert, Qt::Key_X, Qt::Key_Down,
                            Qt::Key_Return, Qt::Key_Escape})
            QTest::keyClick(window.mainWindow.foldersList, key);
        QCOMPARE(window.state.folders.texts(), (QStringList{"/x/", "/y/"}));
        QVERIFY(!window.rebuilt());
    }

    void theClearButtons() {
        Window window({"/f.mp3"}, {"/x/"});
        window.state.setPointer(WindowPointer::Hourglass);
        window.mainWindow.clearFilesButton->click(); // busy: the files stay, the rebuild runs
        QCOMPARE(window.state.files.texts(), QStringList{"/f.mp3"});
        QVERIFY(window.rebuilt());
        window.state.setPointer(WindowPointer::Hourglass);
        window.mainWindow.clearFoldersButton->click(); // busy or not
        QVERIFY(window.state.folders.isEmpty());
        // Clearing the folders list reset the pointer away from the Hourglass, so this click
        // empties the files list, and the rebuild then empties the resolved list.
        window.mainWindow.clearFilesButton->click();
        QVERIFY(window.state.files.isEmpty());
        QVERIFY(window.state.resolved.isEmpty());
    }

    // The click chooses row 1, then press and moves carry it down and back; after the release a
    // move with no button changes nothing.
    void carryingATextWithTheMouse() {
        Window window({"a", "b", "c"}, {});
        // The resolved list is set to the same texts, so the final check shows the reorder never
        // rebuilt it.
        window.state.resolved.clear();
        window.state.resolved.append(QStringList{"a", "b", "c"});
        QWidget* rows = window.mainWindow.filesList->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {}, window.filesRow(1));
        sendMouse(rows, QEvent::MouseButtonPress, window.filesRow(1), Qt::LeftButton);
        sendMouse(rows, QEvent::MouseMove, window.filesRow(2), Qt::LeftButton);
        QCOMPARE(window.state.files.texts(), (QStringList{"a", "c", "b"}));
        QCOMPARE(window.selectedFile(), 2);
        sendMouse(rows, QEvent::MouseMove, window.filesRow(1), Qt::LeftButton);
        QCOMPARE(window.state.files.texts(), (QStringList{"a", "b", "c"}));
        QCOMPARE(window.selectedFile(), 1);
        sendMouse(rows, QEvent::MouseButtonRelease, window.filesRow(1), Qt::LeftButton);
        sendMouse(rows, QEvent::MouseMove, window.filesRow(0), Qt::NoButton);
        QCOMPARE(window.state.files.texts(), (QStringList{"a", "b", "c"}));
        QCOMPARE(window.state.resolved.texts(), (QStringList{"a", "b", "c"}));
    }

    // A press on row 0 and a move onto the equal text at row 1 leave the order and the selection
    // unchanged.
    void equalTextsNeverSwap() {
        Window window({"same", "same", "other"}, {});
        QWidget* rows = window.mainWindow.filesList->viewport();
        sendMouse(rows, QEvent::MouseButtonPress, window.filesRow(0), Qt::LeftButton);
        sendMouse(rows, QEvent::MouseMove, window.filesRow(1), Qt::LeftButton);
        QCOMPARE(window.state.files.texts(), (QStringList{"same", "same", "other"}));
        QCOMPARE(window.selectedFile(), 0);
    }

    // Forty rows, so the list scrolls; row 20 is placed at the top first.
    void aSwapNearTheScreenRowsScrollsTheNeighbourIntoView() {
        QStringList texts;
        for (int i = 0; i < 40; ++i)
            texts.append(QStringLiteral("song %1").arg(i, 2, 10, QLatin1Char('0')));
        Window window(texts, {});
        FilesListView* list = window.mainWindow.filesList;
        QWidget* rows = list->viewport();
        // Index of the row at the top edge of the viewport.
        const auto topRow = [&] { return list->indexAt(QPoint(5, 2)).row(); };
        const QPoint lastShown(5, rows->height() - 2); // on the partly hidden bottom entry
        // One whole carry: press at from, move onto with the pointer at screen y screenRow,
        // release.
        const auto carry = [&](QPoint from, QPoint onto, int screenRow) {
            sendMouse(rows, QEvent::MouseButtonPress, from, Qt::LeftButton);
            sendMouse(rows, QEvent::MouseMove, onto, QPoint(100, screenRow), Qt::LeftButton);
            sendMouse(rows, QEvent::MouseButtonRelease, onto, Qt::LeftButton);
        };
        list->scrollTo(window.state.files.index(20, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(topRow(), 20);

        // High on the screen: carried onto the top entry, the one above it comes into view.
        carry(window.filesRow(21), window.filesRow(20), 304);
        // Screen y 304 is below 305: "song 21" swapped up onto row 20, and row 19 above it
        // scrolled into view.
        QCOMPARE(window.state.files.at(20), QStringLiteral("song 21"));
        QCOMPARE(topRow(), 19);

        // Between the two rows nothing scrolls, not even to show the selected entry whole.
        const int bottom = list->indexAt(lastShown).row();
        carry(window.filesRow(bottom - 1), lastShown, 330);
        QCOMPARE(window.state.files.at(bottom), texts.at(bottom - 1));
        QCOMPARE(window.selectedFile(), bottom);
        QCOMPARE(topRow(), 19);

        // Low on the screen: the entry below the one carried onto comes into view.
        carry(window.filesRow(bottom - 1), lastShown, 365);
        // At screen y 365 the row below bottom is scrolled fully into view, which moves the top
        // row down.
        QVERIFY(topRow() > 19);
        QVERIFY(list->visualRect(window.state.files.index(bottom + 1, 0)).bottom() <
                rows->height());
    }

    // drag.ico is copied from the source tree into the program folder; while pressed, the viewport
    // shows it as a 32×32 cursor with its hot spot at the centre, and the release unsets it.
    void theDragPictureShowsWhileCarrying() {
        QVERIFY(
            QFile::copy(qEnvironmentVariable("SUNDRASK_SOURCE_DIR") + "/resources/side/drag.ico",
                        m_programFolder.filePath("drag.ico")));
        Window window({"a", "b"}, {});
        QWidget* rows = window.mainWindow.filesList->viewport();
        sendMouse(rows, QEvent::MouseButtonPress, window.filesRow(0), Qt::LeftButton);
        QVERIFY(rows->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(rows->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(rows->cursor().pixmap().size(), QSize(32, 32));
        QCOMPARE(rows->cursor().hotSpot(), QPoint(16, 16));
        sendMouse(rows, QEvent::MouseButtonRelease, window.filesRow(0), Qt::LeftButton);
        QVERIFY(!rows->testAttribute(Qt::WA_SetCursor));

        QVERIFY(QFile::remove(m_programFolder.filePath("drag.ico")));
        // With drag.ico gone, the press falls back to the arrow cursor.
        sendMouse(rows, QEvent::MouseButtonPress, window.filesRow(0), Qt::LeftButton);
        QCOMPARE(rows->cursor().shape(), Qt::ArrowCursor);
        sendMouse(rows, QEvent::MouseButtonRelease, window.filesRow(0), Qt::LeftButton);
    }

    // The entry under the pointer plays; the lists stay as they are.
    void aDoubleClickOnAFilesListEntryPlaysIt() {
        TempTree tree;
        QVERIFY(tree.file("a.mp3"));
        QVERIFY(tree.file("b.mp3"));
        Window window(tree.paths({"a.mp3", "b.mp3"}), {});
        // Row 0 is selected first, but the double-click plays row 1, under the pointer, as the
        // platform's single opened URL shows.
        QTest::mouseClick(window.mainWindow.filesList->viewport(), Qt::LeftButton, {},
                          window.filesRow(0));
        QTest::mouseDClick(window.mainWindow.filesList->viewport(), Qt::LeftButton, {},
                           window.filesRow(1));
        QCOMPARE(window.platform.openedUrls, QList<QUrl>{QUrl::fromLocalFile(tree.path("b.mp3"))});
        QVERIFY(window.platform.messages.isEmpty());
        QCOMPARE(window.state.files.texts(), tree.paths({"a.mp3", "b.mp3"}));
        QVERIFY(!window.rebuilt());
        // A double-click on empty space below the entries opens nothing more.
        const QPoint below =
            window.mainWindow.filesList->viewport()->rect().bottomLeft() + QPoint(5, -3);
        QTest::mouseDClick(window.mainWindow.filesList->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(window.platform.openedUrls.size(), 1);
    }

    // Every button gives the Custom pointer, the other surfaces the Default one, and under the
    // Hourglass nothing changes it.
    void theHoverPointer() {
        Window window({"a"}, {"/x/"});
        MainWindow& mainWindow = window.mainWindow;
        const QList<QPushButton*> buttons{
            mainWindow.startCountingButton, mainWindow.addAllFilesInFolderButton,
            mainWindow.loadSamplesButton,   mainWindow.copyTimeButton,
            mainWindow.addFilesButton,      mainWindow.saveTimeButton,
            mainWindow.helpButton,          mainWindow.clearFoldersButton,
            mainWindow.clearFilesButton,    mainWindow.addFoldersButton,
            mainWindow.addSubfoldersButton};
        const QList<QWidget*> plain{&mainWindow, mainWindow.totalFrame,
                                    mainWindow.foldersList->viewport(),
                                    mainWindow.filesList->viewport()};
        // Starting at the bottom-left corner, or the bottom-right if a child covers that, the spot
        // is checked to be free so the move reaches this widget and not a child.
        const auto moveOver = [](QWidget* widget) {
            // Over a spot of the widget's own surface, as the window's pointer travels.
            QPoint spot(2, widget->height() - 2);
            if (widget->childAt(spot))
                spot = QPoint(widget->width() - 2, widget->height() - 2);
            QVERIFY(!widget->childAt(spot));
            sendMouse(widget, QEvent::MouseMove, spot, Qt::NoButton);
        };
        // Moving over the folders viewport first sets Default, so each Custom seen is caused by
        // that button.
        for (QPushButton* button : buttons) {
            moveOver(mainWindow.foldersList->viewport());
            QCOMPARE(window.state.pointer(), WindowPointer::Default);
            moveOver(button);
            QCOMPARE(window.state.pointer(), WindowPointer::Custom);
        }
        // Moving over a button first sets Custom, so each Default seen is caused by that widget.
        for (QWidget* widget : plain) {
            moveOver(mainWindow.addFilesButton);
            moveOver(widget);
            QCOMPARE(window.state.pointer(), WindowPointer::Default);
        }
        window.state.setPointer(WindowPointer::Hourglass);
        for (QWidget* widget : plain + QList<QWidget*>(buttons.begin(), buttons.end())) {
            moveOver(widget);
            QCOMPARE(window.state.pointer(), WindowPointer::Hourglass);
        }
    }

private:
    // The handler is called at the viewport's centre and must accept the drop; the event does not
    // own the mime data, so it is deleted here.
    static void drop(FileDropListView* list, const QStringList& paths) {
        QMimeData* data = localFiles(paths);
        const QPoint at = list->viewport()->rect().center();
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        (list->*&DropHandlers::dropEvent)(&event);
        QVERIFY(event.isAccepted());
        delete data;
    }

    // Both temporary folders live as long as the test object and are removed with it.
    QTemporaryDir m_config;
    QTemporaryDir m_programFolder;
};

// MainWindow is a widget, so a full GUI application is needed.
QTEST_MAIN(ListEventsTest)
#include "test_list_events.moc"
