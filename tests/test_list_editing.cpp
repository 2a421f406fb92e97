// Editing the lists directly, without widgets: removing a folders-list entry, the two "Clear
// List" buttons, the hover pointer rule and carrying a text through the files list.
#include "base/MainWindowState.h"
#include "collection/ClearLists.h"
#include "collection/FilesListReorder.h"
#include "collection/HoverPointer.h"
#include "collection/RemoveFolderEntry.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"

#include <QTest>

using namespace sundrask;

namespace {
// A path that no list starts with: it is put in the resolved list beforehand, so if it is gone
// after a call, the resolved list was rebuilt.
const QString Stale = QStringLiteral("/stale.mp3");

// A window state whose resolved list shows whether a rebuild ran.
struct Lists {
    MainWindowState state;
    ScriptedPlatform platform;
    // The files and folders lists are filled as given and the resolved list holds only Stale; busy
    // sets the Hourglass pointer, which the functions under test read as the busy state.
    Lists(const QStringList& files, const QStringList& folders, bool busy) {
        state.files.append(files);
        state.folders.append(folders);
        state.resolved.append(Stale);
        if (busy)
            state.setPointer(WindowPointer::Hourglass);
    }
    // True once anything replaced the resolved list, even if the rebuild produced the same texts
    // the test expects.
    bool rebuilt() const { return !state.resolved.texts().contains(Stale); }
};

// Three distinct texts, so a swap always shows in the list's order.
const QStringList Abc{"a", "b", "c"};
} // namespace

class ListEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the folders, the selected row, whether busy, and the folders expected to
    // remain; -1 means no selection and 3 is a row past the end of a one-entry list.
    void removeAFolderEntry_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("selected entry")
            << QStringList{"/x/", "/y/", "/z/"} << 1 << false << QStringList{"/x/", "/z/"};
        QTest::newRow("last entry")
            << QStringList{"/x/", "/y/"} << 1 << false << QStringList{"/x/"};
        QTest::newRow("busy: nothing removed")
            << QStringList{"/x/", "/y/"} << 0 << true << QStringList{"/x/", "/y/"};
        QTest::newRow("empty list") << QStringList{} << -1 << false << QStringList{};
        QTest::newRow("nothing selected")
            << QStringList{"/x/"} << -1 << false << QStringList{"/x/"};
        QTest::newRow("row gone meanwhile")
            << QStringList{"/x/"} << 3 << false << QStringList{"/x/"};
    }
    // The folder paths here name no files, so the rebuild leaves just "/f.mp3" in the resolved
    // list, even in the rows where nothing could be removed.
    void removeAFolderEntry() {
        QFETCH(QStringList, folders);
        QFETCH(int, selected);
        QFETCH(bool, busy);
        QFETCH(QStringList, left);
        Lists lists({"/f.mp3"}, folders, busy);
        removeSelectedFolderEntry(lists.state, lists.platform, selected);
        QCOMPARE(lists.state.folders.texts(), left);
        QVERIFY(lists.rebuilt()); // busy or not, with or without an entry
        QCOMPARE(lists.state.resolved.texts(), QStringList{"/f.mp3"});
    }

    // With real folders, removing row 1 ("drop/") means the rebuild scans only keep/, so
    // drop/b.mp3 disappears from the resolved list.
    void removingAFolderTakesItsFilesOutOfTheResolvedList() {
        TempTree tree;
        QVERIFY(tree.file("keep/a.mp3"));
        QVERIFY(tree.file("drop/b.mp3"));
        Lists lists({}, {tree.path("keep/"), tree.path("drop/")}, false);
        removeSelectedFolderEntry(lists.state, lists.platform, 1);
        QCOMPARE(lists.state.resolved.texts(), QStringList{tree.path("keep/a.mp3")});
    }

    // The two buttons differ: under the Hourglass the files button leaves its list alone, while
    // the folders button empties its list regardless.
    void clearLists_data() {
        QTest::addColumn<bool>("filesButton");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("filesLeft");
        QTest::addColumn<QStringList>("foldersLeft");
        QTest::newRow("files list") << true << false << QStringList{} << QStringList{"/d/"};
        QTest::newRow("files list while busy: kept")
            << true << true << QStringList{"/f.mp3"} << QStringList{"/d/"};
        QTest::newRow("folders list") << false << false << QStringList{"/f.mp3"} << QStringList{};
        QTest::newRow("folders list while busy: emptied all the same")
            << false << true << QStringList{"/f.mp3"} << QStringList{};
    }
    void clearLists() {
        QFETCH(bool, filesButton);
        QFETCH(bool, busy);
        QFETCH(QStringList, filesLeft);
        QFETCH(QStringList, foldersLeft);
        Lists lists({"/f.mp3"}, {"/d/"}, busy);
        if (filesButton)
            clearFilesList(lists.state, lists.platform);
        else
            clearFoldersList(lists.state, lists.platform);
        QCOMPARE(lists.state.files.texts(), filesLeft);
        QCOMPARE(lists.state.folders.texts(), foldersLeft);
        // "/d/" names no files, so the rebuilt list equals whatever stayed in the files list.
        QCOMPARE(lists.state.resolved.texts(), filesLeft); // rebuilt in every case
        // Even the busy rows end on the Default pointer, so both clear functions reset the
        // pointer, and neither shows a message.
        QCOMPARE(lists.state.pointer(), WindowPointer::Default);
        QVERIFY(lists.platform.messages.isEmpty());
    }

    // applyHoverPointer takes the requested pointer unless the current one is the Hourglass, which
    // stays through any hover.
    void hoverNeverReplacesTheHourglass() {
        MainWindowState state;
        applyHoverPointer(state, WindowPointer::Custom);
        QCOMPARE(state.pointer(), WindowPointer::Custom);
        applyHoverPointer(state, WindowPointer::Default);
        QCOMPARE(state.pointer(), WindowPointer::Default);
        state.setPointer(WindowPointer::Hourglass);
        applyHoverPointer(state, WindowPointer::Custom);
        applyHoverPointer(state, WindowPointer::Default);
        QCOMPARE(state.pointer(), WindowPointer::Hourglass);
    }

    // chooseCarriedRow marks the clicked row, mouseDown starts carrying and mouseMove(row,
    // screenRow) swaps the carried entry with the one at row; screen row 330 lies between the 305
    // and 364 limits of theScrollRule, so no scroll is asked for.
    void carryingATextDownAndBackUp() {
        MainWindowState state;
        state.files.append(Abc);
        state.resolved.append(Abc);
        FilesListReorder reorder(state);
        reorder.chooseCarriedRow(1);
        reorder.mouseDown();

        // Carrying "b" (row 1) onto row 2 swaps it with "c"; the selection and the carried row
        // both follow "b" to row 2.
        FilesListReorder::Move move = reorder.mouseMove(2, 330);
        QCOMPARE(state.files.texts(), (QStringList{"a", "c", "b"}));
        QCOMPARE(move.selectRow, 2);
        QCOMPARE(move.scrollToRow, -1); // between the two scroll rows
        QCOMPARE(reorder.dragRow(), 2);

        reorder.mouseMove(2, 330); // still over the carried entry: nothing to swap
        QCOMPARE(state.files.texts(), (QStringList{"a", "c", "b"}));

        // Moving back onto row 1 swaps "b" and "c" again, restoring the starting order.
        move = reorder.mouseMove(1, 330);
        QCOMPARE(state.files.texts(), Abc);
        QCOMPARE(move.selectRow, 1);
        QCOMPARE(state.resolved.texts(), Abc); // never rebuilt by a reorder
    }

    // The entry is exchanged with the one under the pointer, not shifted step by step: "a" from
    // row 0 onto row 3 trades places with "d", and "b" and "c" stay put.
    void aFastMoveSwapsStraightWithTheEntryUnderThePointer() {
        MainWindowState state;
        state.files.append(QStringList{"a", "b", "c", "d"});
        FilesListReorder reorder(state);
        reorder.chooseCarriedRow(0);
        reorder.mouseDown();
        reorder.mouseMove(3, 330);
        QCOMPARE(state.files.texts(), (QStringList{"d", "b", "c", "a"}));
    }

    // Each row breaks one condition: the texts under and carried are equal, the button is not
    // pressed, hover -1 is over no entry, or clicked -1 chose no row.
    void nothingIsCarriedWhen_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("hover");
        QTest::newRow("equal texts") << QStringList{"a", "b", "b"} << 1 << true << 2;
        QTest::newRow("button up") << Abc << 1 << false << 2;
        QTest::newRow("over no entry") << Abc << 1 << true << -1;
        QTest::newRow("never clicked") << Abc << -1 << true << 2;
    }
    void nothingIsCarriedWhen() {
        QFETCH(QStringList, files);
        QFETCH(int, clicked);
        QFETCH(bool, pressed);
        QFETCH(int, hover);
        MainWindowState state;
        state.files.append(files);
        FilesListReorder reorder(state);
        reorder.chooseCarriedRow(clicked);
        if (pressed)
            reorder.mouseDown();
        // Screen row 200 is above 305, so a real swap onto row 2 would ask to scroll to row 1;
        // expecting -1 shows that no swap means no scroll either.
        const FilesListReorder::Move move = reorder.mouseMove(hover, 200);
        QCOMPARE(state.files.texts(), files);
        QCOMPARE(move.selectRow, -1);
        QCOMPARE(move.scrollToRow, -1);
    }

    // After mouseUp a move swaps nothing; a new mouseDown without a click resumes with "a", now at
    // row 1, so moving onto row 2 turns b,a,c into b,c,a.
    void aReleaseEndsTheCarryingAndAPressWithoutAClickResumesIt() {
        MainWindowState state;
        state.files.append(Abc);
        FilesListReorder reorder(state);
        reorder.chooseCarriedRow(0);
        reorder.mouseDown();
        reorder.mouseMove(1, 330);
        reorder.mouseUp();
        reorder.mouseMove(2, 330);
        QCOMPARE(state.files.texts(), (QStringList{"b", "a", "c"}));
        reorder.mouseDown(); // e.g. a press on empty list space: the last carried entry again
        reorder.mouseMove(2, 330);
        QCOMPARE(state.files.texts(), (QStringList{"b", "c", "a"}));
    }

    // Clearing the files list drops the carried row 2, so after refilling, a press and a move swap
    // nothing, although row 2 exists again.
    void theCarriedEntryIsForgottenWhenTheListIsEmptied() {
        MainWindowState state;
        state.files.append(Abc);
        FilesListReorder reorder(state);
        reorder.chooseCarriedRow(2);
        state.files.clear();
        state.files.append(QStringList{"x", "y", "z"});
        reorder.mouseDown();
        reorder.mouseMove(0, 330);
        QCOMPARE(state.files.texts(), (QStringList{"x", "y", "z"}));
    }

    // from is the carried row, onto the row moved onto, screenRow the pointer's screen y, and
    // scrolled the expected scrollToRow.
    void theScrollRule_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<int>("screenRow");
        QTest::addColumn<int>("scrolled");
        QTest::newRow("above 305 onto entry 5: entry 4") << 5 << 4 << 304 << 3;
        QTest::newRow("above 305 onto entry 1: nothing") << 1 << 0 << 100 << -1;
        QTest::newRow("at 305: nothing") << 5 << 4 << 305 << -1;
        QTest::newRow("at 364: nothing") << 3 << 4 << 364 << -1;
        QTest::newRow("below 364: the entry below") << 3 << 4 << 365 << 5;
        QTest::newRow("below 364 onto the last entry: nothing") << 5 << 6 << 900 << -1;
    }
    // Worked through the rows: below 305 the row above onto is asked for (onto 4 gives 3) unless
    // onto is 0; from 305 to 364 nothing; above 364 the row below (onto 4 gives 5) unless onto is
    // the last of the seven rows.
    void theScrollRule() {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(int, screenRow);
        QFETCH(int, scrolled);
        MainWindowState state;
        state.files.append(QStringList{"1", "2", "3", "4", "5", "6", "7"});
        FilesListReorder reorder(state);
        reorder.chooseCarriedRow(from);
        reorder.mouseDown();
        QCOMPARE(reorder.mouseMove(onto, screenRow).scrollToRow, scrolled);
    }

    // Even a move over no entry (row -1) sets the Default pointer over Custom; under the Hourglass
    // the pointer stays, yet the swap still happens.
    void movingOverTheListShowsTheDefaultPointerUnlessBusy() {
        MainWindowState state;
        state.files.append(Abc);
        FilesListReorder reorder(state);
        state.setPointer(WindowPointer::Custom);
        reorder.mouseMove(-1, 0);
        QCOMPARE(state.pointer(), WindowPointer::Default);

        state.setPointer(WindowPointer::Hourglass);
        reorder.chooseCarriedRow(0);
        reorder.mouseDown();
        reorder.mouseMove(1, 330);
        QCOMPARE(state.pointer(), WindowPointer::Hourglass);
        QCOMPARE(state.files.texts(), (QStringList{"b", "a", "c"})); // a reorder works while busy
    }
};

// No widgets are built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ListEditingTest)
#include "test_list_editing.moc"
