// The three add commands that start with the folder picker, on real temporary trees:
// "Add All MP3 File(s) In Folder", "Add Folder(s)" and "Add All Subfolders In Folder", with the
// folders they remember, and the wiring of all four add buttons of the window.
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/AddAllMp3FilesInFolderCommand.h"
#include "collection/AddFolderCommand.h"
#include "collection/AddSubfoldersCommand.h"
#include "collection/ClearLists.h"
#include "support/ScriptedFolderSystem.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "support/TemporaryConfigHome.h"
#include "ui/MainWindow.h"

#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

using namespace sundrask;

namespace {
// The prompt each folder picker in these tests is expected to show.
const QString Prompt = QStringLiteral("Please select folder:");

// Songs beside the things the scan must leave out, and two levels of sub-folders.
void makeCollection(TempTree& tree) {
    // QVERIFY in this void helper returns from the helper only, marking the calling test as
    // failed.
    QVERIFY(tree.file("top/b.mp3"));
    QVERIFY(tree.file("top/A.MP3"));
    QVERIFY(tree.file("top/cover.jpg"));
    QVERIFY(tree.file("top/~draft.mp3"));
    QVERIFY(tree.file("top/.hidden.mp3"));                                    // hidden + archive
    QVERIFY(tree.file("top/.kept.mp3") && tree.chmod("top/.kept.mp3", 0444)); // and read-only
    QVERIFY(tree.pipe("top/pipe.mp3"));
    QVERIFY(tree.link("top/broken.mp3", tree.path("top/nowhere.mp3")));
    QVERIFY(tree.file("top/sub/c.mp3"));
    QVERIFY(tree.file("top/sub/~d.mp3"));
    QVERIFY(tree.file("top/sub/deeper/e.mp3"));
    QVERIFY(tree.file("top/Other/f.mp3"));
}
// The songs adding "top" should find, in the order expected: each folder's files first in byte
// order, then its sub-folders in byte order. cover.jpg, the "~" files, .hidden.mp3, the pipe and
// the broken link are left out, while .kept.mp3 is kept.
const QStringList CollectionSongs{"top/.kept.mp3",   "top/A.MP3",     "top/b.mp3",
                                  "top/Other/f.mp3", "top/sub/c.mp3", "top/sub/deeper/e.mp3"};

// The real file system, except that the files named here do not open.
class UnopenableFiles : public ScriptedFolderSystem {
public:
    // Full paths whose files this system reports as not openable.
    QStringList unopenable;
    // Refuses the listed paths and defers every other path to the scripted system.
    bool canOpenFile(const QString& path) override {
        return !unopenable.contains(path) && ScriptedFolderSystem::canOpenFile(path);
    }
};

// A store whose every write fails, as a full disk or a read-only settings file would.
class UnwritableStore : public SettingsStore {
public:
    // Throws on every key, so remembering a folder fails along with any other write.
    void write(const QString&, const QString&) override {
        throw Failure(QStringLiteral("Permission denied"));
    }
};
// A store whose first write of "LastFolder" is slow, as with a settings file that holds long
// lists, and has `meanwhile` run in the window's thread while it is under way, as a command the
// user starts in the meantime.
class SlowFolderWrite : public SettingsStore {
public:
    // Runs in the main thread during the first slow write of "LastFolder".
    std::function<void()> meanwhile;
    std::atomic<bool> meanwhileRan = false;

    void write(const QString& key, const QString& value) override {
        // exchange makes only the first "LastFolder" write slow; a later one, such as the nested
        // command's own write from meanwhile, goes straight through instead of posting again.
        if (key == QLatin1String(SettingsKey::LastFolder) && !m_slowWriteDone.exchange(true)) {
            QSemaphore started;
            // The lambda is queued on the application object, so it runs in the main thread when
            // that thread next handles events; it captures locals by reference, which the wait
            // below keeps alive until it starts.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    started.release();
                    meanwhile();
                    meanwhileRan = true;
                },
                Qt::QueuedConnection);
            // Once `meanwhile` has started, this write ends well after a quick write of its would.
            started.tryAcquire(1, 10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // The real write happens after any delay, so what is stored is this call's value.
        SettingsStore::write(key, value);
    }

private:
    std::atomic<bool> m_slowWriteDone = false;
};

// The command run in the middle of the slow write in the data-driven test.
enum class Meanwhile { ClearFilesList, ClearFoldersList, AddAllOfAnotherFolder, ProgramEnds };
} // namespace
// Lets the enum be a QTest data column.
Q_DECLARE_METATYPE(Meanwhile)

class AddFolderCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // m_tree is built once here because the data function below builds its expected paths from it.
    void initTestCase() {
        QVERIFY(m_tree.isValid());
        makeCollection(m_tree);
        QVERIFY(m_tree.file("more/x.mp3"));
        QVERIFY(m_tree.file("more/y.mp3"));
    }

    // Runs after every test, so the row that calls endAllWork does not leave work ended for the
    // tests after it.
    void cleanup() { resumeWorkAfterEnd(); }

    void init() {
        // Each test starts with an empty store, so a folder remembered by one test never becomes
        // another's initial folder.
        m_config.clear();
        // A folders list holding the root must not walk the whole machine.
        m_noRootWalk.subFolderErrors.insert(QStringLiteral("//"), EACCES);
    }

    // "Add All MP3 File(s) In Folder"

    void addAllAppendsTheSongsOfTheTreeInWalkOrder() {
        TempTree tree;
        makeCollection(tree);
        MainWindowState state;
        // b.mp3 is already in the files list, so adding "top" lists it a second time.
        state.files.append(QStringList{"/kept/first.mp3", tree.path("top/b.mp3")});
        // This folder also covers top/Other/f.mp3, which the scan adds to the files list too.
        state.folders.append(tree.path("top/Other/"));
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(tree.path("top"));
        SettingsStore settings;
        addAllMp3FilesInFolder(state, platform, settings);

        QCOMPARE(platform.folderRequests.size(), 1);
        QCOMPARE(platform.folderRequests.first().prompt, Prompt);
        // Nothing was stored under "LastFolder", so the picker starts with no folder.
        QCOMPARE(platform.folderRequests.first().initialFolder, QString());
        const QStringList files =
            QStringList{"/kept/first.mp3", tree.path("top/b.mp3")} + tree.paths(CollectionSongs);
        // The songs are appended after what the list held, duplicates included.
        QCOMPARE(state.files.texts(), files);
        // Songs listed again (b.mp3 twice in the files list, Other/f.mp3 also through its
        // folder) count once.
        QCOMPARE(state.resolved.texts(),
                 QStringList{"/kept/first.mp3"} +
                     tree.paths({"top/b.mp3", "top/.kept.mp3", "top/A.MP3", "top/Other/f.mp3",
                                 "top/sub/c.mp3", "top/sub/deeper/e.mp3"}));
        // The two repeats are b.mp3 (twice in the files list) and Other/f.mp3 (files list and
        // folder), each resolved once at its first listing.
        QCOMPARE(state.repeatedListings.size(), 2);
        // Adding files leaves the folders list as it was.
        QCOMPARE(state.folders.texts(), QStringList{tree.path("top/Other/")});
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(platform.messages.isEmpty());
    }

    void addAllShowsTheBusyPointerWhileItScans() {
        TempTree tree;
        makeCollection(tree);
        ScriptedFolderSystem folders;
        MainWindowState state;
        QList<bool> busyWhileWalking;
        // Called before each sub-folder listing, so every entry tells whether the window was busy
        // at that point of the scan.
        folders.beforeSubFolderListing = [&](const QString&) {
            busyWhileWalking.append(state.isBusy());
        };
        QSignalSpy pointers(&state, &MainWindowState::pointerChanged);
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(tree.path("top"));
        SettingsStore settings;
        addAllMp3FilesInFolder(state, platform, settings, folders);
        QVERIFY(!busyWhileWalking.isEmpty());
        QVERIFY(!busyWhileWalking.contains(false));
        QCOMPARE(state.pointer(), WindowPointer::Default);
        // Busy for the scan, then again for the rebuild.
        QCOMPARE(pointers.size(), 4);
    }

    void addAllLeavesOutFilesThatDoNotOpen() {
        TempTree tree;
        makeCollection(tree);
        UnopenableFiles folders;
        // b.mp3 and sub/c.mp3 are refused; the rest keep their walk order.
        folders.unopenable = tree.paths({"top/b.mp3", "top/sub/c.mp3"});
        MainWindowState state;
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(tree.path("top"));
        SettingsStore settings;
        addAllMp3FilesInFolder(state, platform, settings, folders);
        QCOMPARE(state.files.texts(), tree.paths({"top/.kept.mp3", "top/A.MP3", "top/Other/f.mp3",
                                                  "top/sub/deeper/e.mp3"}));
    }

    void addAllReportsAnUnreadableAttributeAndStillAddsTheFile() {
        TempTree tree;
        makeCollection(tree);
        ScriptedFolderSystem folders;
        // Reading c.mp3's attributes fails with ENOENT for this scan only.
        folders.attributeErrors.insert(tree.path("top/sub/c.mp3"), ENOENT);
        MainWindowState state;
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(tree.path("top"));
        SettingsStore settings;
        addAllMp3FilesInFolder(state, platform, settings, folders);
        // c.mp3 is still added although its attribute could not be read.
        QCOMPARE(state.files.texts(), tree.paths(CollectionSongs));
        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        // The box names the add-all location; its line tag here, 124, differs from the 118 of a
        // missing folder and the 108 of a failed settings write, which tells the three failing
        // steps apart.
        QVERIFY(boxes.first().text.contains(QLatin1String(ErrorLocation::AddAllFilesInFolder) +
                                            QStringLiteral("at line 124\n")));
    }

    void addAllRemembersTheFolderAcrossARestart() {
        TempTree tree;
        QVERIFY(tree.file("top/a.mp3"));
        QVERIFY(tree.folder("empty"));
        SettingsStore settings;
        MainWindowState state;
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(tree.path("empty"));
        addAllMp3FilesInFolder(state, platform, settings);
        // An empty folder adds nothing, yet it is still remembered.
        QVERIFY(state.files.isEmpty());

        // What a new process would read: the settings file on disk.
        QSettings onDisk(m_config.settingsFile(), QSettings::IniFormat);
        QCOMPARE(onDisk.value(QStringLiteral("Sundrask/LastFolder")).toString(),
                 tree.path("empty"));

        // A new store reads only what is on disk, as a fresh process would.
        SettingsStore afterRestart;
        platform.folderAnswers.enqueue(tree.path("top"));
        addAllMp3FilesInFolder(state, platform, afterRestart);
        QCOMPARE(platform.folderRequests.size(), 2);
        // The second picker opens at the folder remembered before the "restart".
        QCOMPARE(platform.folderRequests.at(1).initialFolder, tree.path("empty"));
        QCOMPARE(state.files.texts(), tree.paths({"top/a.mp3"}));
        QCOMPARE(afterRestart.read(QStringLiteral("LastFolder")), tree.path("top"));
    }

    void addAllRemembersAFolderEvenWhenItsScanFails() {
        TempTree tree;
        MainWindowState state;
        ScriptedPlatform platform;
        // "vanished" is never created, so the scan fails after the folder is remembered.
        platform.folderAnswers.enqueue(tree.path("vanished"));
        SettingsStore settings;
        addAllMp3FilesInFolder(state, platform, settings);
        QCOMPARE(settings.read(QStringLiteral("LastFolder")), tree.path("vanished"));
        QVERIFY(state.files.isEmpty());
        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(QLatin1String(ErrorLocation::AddAllFilesInFolder) +
                                            QStringLiteral("at line 118\n")));
        QCOMPARE(state.pointer(), WindowPointer::Default);
    }

    void addAllScansEvenWhenTheFolderCannotBeRemembered() {
        TempTree tree;
        QVERIFY(tree.file("top/a.mp3"));
        MainWindowState state;
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(tree.path("top"));
        // Remembering fails; the box below reports it and the scan still adds the song.
        UnwritableStore settings;
        addAllMp3FilesInFolder(state, platform, settings);
        QCOMPARE(state.files.texts(), tree.paths({"top/a.mp3"}));
        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(QLatin1String(ErrorLocation::AddAllFilesInFolder) +
                                            QStringLiteral("at line 108\n")));
    }

    // The window's events run while the chosen folder is remembered; a command run meanwhile
    // leaves the lists and the resolved list as the two commands one after the other would, and
    // the folder chosen last is the one remembered.
    void aCommandRunWhileTheFolderIsRememberedLeavesTheListsRight_data() {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<int>("repeated");
        QTest::addColumn<QString>("lastFolder");

        const QStringList kept{"/kept/first.mp3"};
        const QStringList more = m_tree.paths({"more/x.mp3", "more/y.mp3"});
        const QStringList songs = m_tree.paths(CollectionSongs);
        const QStringList other{m_tree.path("top/Other/")};
        const QString top = m_tree.path("top");
        // Other/f.mp3 is listed again through the folders list.
        QTest::newRow("files Clear List")
            << Meanwhile::ClearFilesList << songs << other << songs << 1 << top;
        // With the folders list cleared nothing is listed twice, so there are no repeats.
        QTest::newRow("folders Clear List") << Meanwhile::ClearFoldersList << kept + songs
                                            << QStringList{} << kept + songs << 0 << top;
        // The nested command finishes first, so "more"'s songs come before "top"'s, and "more",
        // chosen last, is remembered although its write ended before the outer one.
        QTest::newRow("Add All MP3 File(s) In Folder")
            << Meanwhile::AddAllOfAnotherFolder << kept + more + songs << other
            << kept + more + songs << 1 << m_tree.path("more");
        // Closing the window ends the command: the folder is remembered, nothing is scanned.
        QTest::newRow("the program ends")
            << Meanwhile::ProgramEnds << kept << other << QStringList{"/stale.mp3"} << 0 << top;
    }

    void aCommandRunWhileTheFolderIsRememberedLeavesTheListsRight() {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, resolved);
        QFETCH(int, repeated);
        QFETCH(QString, lastFolder);

        MainWindowState state;
        state.files.append(QStringList{"/kept/first.mp3"});
        state.folders.append(m_tree.path("top/Other/"));
        // A stale entry that any rebuild of the resolved list replaces.
        state.resolved.append(QStringLiteral("/stale.mp3"));
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(m_tree.path("top"));
        SlowFolderWrite settings;
        // Each branch runs one command against the same state, platform and settings as the outer
        // command.
        settings.meanwhile = [&] {
            switch (meanwhile) {
            case Meanwhile::ClearFilesList:
                clearFilesList(state, platform);
                break;
            case Meanwhile::ClearFoldersList:
                clearFoldersList(state, platform);
                break;
            case Meanwhile::AddAllOfAnotherFolder:
                // Queued before the nested call, so its picker answers "more" rather than an empty
                // cancel.
                platform.folderAnswers.enqueue(m_tree.path("more"));
                addAllMp3FilesInFolder(state, platform, settings);
                break;
            case Meanwhile::ProgramEnds:
                endAllWork();
                break;
            }
        };
        addAllMp3FilesInFolder(state, platform, settings);

        // Proves the queued call really ran during the slow write.
        QVERIFY(settings.meanwhileRan);
        QCOMPARE(state.files.texts(), files);
        QCOMPARE(state.folders.texts(), folders);
        QCOMPARE(state.resolved.texts(), resolved);
        QCOMPARE(state.repeatedListings.size(), repeated);
        QCOMPARE(state.pointer(), WindowPointer::Default);
        // A fresh store reads what was finally saved.
        QCOMPARE(SettingsStore().read(QStringLiteral("LastFolder")), lastFolder);
        QVERIFY(platform.messages.isEmpty());
    }

    void addAllCancelledChangesNothingAtAll() {
        SettingsStore settings;
        settings.write(QStringLiteral("LastFolder"), QStringLiteral("/music"));
        MainWindowState state;
        state.files.append(QStringList{"/kept/one.mp3"});
        state.resolved.append(QStringList{"/stale.mp3"});
        QSignalSpy pointers(&state, &MainWindowState::pointerChanged);
        ScriptedPlatform platform;
        // No folder answer is queued, so the scripted picker answers "", which the command takes
        // as Cancel.
        addAllMp3FilesInFolder(state, platform, settings);
        QCOMPARE(platform.folderRequests.size(), 1);
        // The picker starts at the stored folder even when it is cancelled.
        QCOMPARE(platform.folderRequests.first().initialFolder, QStringLiteral("/music"));
        QCOMPARE(settings.read(QStringLiteral("LastFolder")), QStringLiteral("/music"));
        QCOMPARE(state.files.texts(), QStringList{"/kept/one.mp3"});
        QCOMPARE(state.resolved.texts(), QStringList{"/stale.mp3"});
        // A cancelled add-all never changes the pointer, not even briefly.
        QCOMPARE(pointers.size(), 0);
        QVERIFY(platform.messages.isEmpty());
    }

    // "Add Folder(s)" and "Add All Subfolders In Folder"

    void addFolderAppendsTheChosenFolderOnce_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("appended");
        QTest::newRow("the root") << "/"
                                  << "/";
        QTest::newRow("a folder") << "%1/top"
                                  << "%1/top/";
        // The root starts with "/", so this becomes "//root//top"; the expected folder has single
        // separators and a trailing one.
        QTest::newRow("doubled separators") << "/%1//top"
                                            << "%1/top/";
    }
    void addFolderAppendsTheChosenFolderOnce() {
        QFETCH(QString, chosen);
        QFETCH(QString, appended);
        TempTree tree;
        QVERIFY(tree.file("top/sub/a.mp3"));
        chosen.replace(QStringLiteral("%1"), tree.root());
        appended.replace(QStringLiteral("%1"), tree.root());
        MainWindowState state;
        // The chosen folder is already listed, so adding it again makes a second copy.
        state.folders.append(QStringList{"/kept/", appended});
        state.files.append(QStringList{"/kept/one.mp3"});
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(chosen);
        SettingsStore settings;
        QSignalSpy pointers(&state, &MainWindowState::pointerChanged);
        // m_noRootWalk keeps the "/" row from walking the whole machine.
        addFolder(state, platform, settings, m_noRootWalk);

        QCOMPARE(platform.folderRequests.size(), 1);
        QCOMPARE(platform.folderRequests.first().prompt, Prompt);
        QCOMPARE(state.folders.texts(), (QStringList{"/kept/", appended, appended}));
        QCOMPARE(state.files.texts(), QStringList{"/kept/one.mp3"});
        QCOMPARE(state.pointer(), WindowPointer::Default);
        // At least one change to busy and one back to the default.
        QVERIFY(pointers.size() >= 2);
        QVERIFY(platform.messages.isEmpty());
        // The root row's listing is refused, so its resolved list is not checked.
        if (appended != u"/") {
            QCOMPARE(state.resolved.texts(),
                     QStringList{"/kept/one.mp3"} + tree.paths({"top/sub/a.mp3"}));
            // a.mp3 is reached through both copies of the folder, so it repeats once.
            QCOMPARE(state.repeatedListings.size(), 1);
        }
    }

    void addSubfoldersAppendsTheFolderAndEverythingBelowIt_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("below");
        QTest::newRow("a folder") << "%1/top"
                                  << "%1/top/"
                                  << "%1/top/";
        // The root comes back as "/": its sub-folders keep the separator it was given.
        QTest::newRow("a folder ending with its separator") << "%1/top/"
                                                            << "%1/top/"
                                                            << "%1/top//";
    }
    void addSubfoldersAppendsTheFolderAndEverythingBelowIt() {
        QFETCH(QString, chosen);
        QFETCH(QString, first);
        QFETCH(QString, below);
        TempTree tree;
        QVERIFY(tree.file("top/b/x.mp3"));
        QVERIFY(tree.file("top/A/B/y.mp3"));
        QVERIFY(tree.folder("top/A/c"));
        // A hidden folder and the empty ones below are still expected in the folders list.
        QVERIFY(tree.folder("top/.git/objects"));
        chosen.replace(QStringLiteral("%1"), tree.root());
        first.replace(QStringLiteral("%1"), tree.root());
        below.replace(QStringLiteral("%1"), tree.root());
        MainWindowState state;
        state.folders.append(QStringList{"/kept/"});
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(chosen);
        SettingsStore settings;
        addAllSubfoldersInFolder(state, platform, settings);

        QCOMPARE(platform.folderRequests.size(), 1);
        QCOMPARE(platform.folderRequests.first().prompt, Prompt);
        QStringList expected{"/kept/", first};
        // Expected order goes level by level: the chosen folder, then its children in byte order,
        // then their children in the same order.
        for (const char* sub : {".git/", "A/", "b/", ".git/objects/", "A/B/", "A/c/"})
            expected.append(below + QLatin1String(sub));
        QCOMPARE(state.folders.texts(), expected);
        // Each listed folder resolves its own tree again, and each song counts once.
        QCOMPARE(state.resolved.texts(), tree.paths({"top/b/x.mp3", "top/A/B/y.mp3"}));
        // x.mp3 is reached through top/ and top/b/ (1 repeat) and y.mp3 through top/, top/A/ and
        // top/A/B/ (2 repeats): 3 in all.
        QCOMPARE(state.repeatedListings.size(), 3);
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(platform.messages.isEmpty());
    }

    void theFolderPickersStartAtLastFolderDotAndNeverWriteIt_data() {
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Add Folder(s), stored") << false << true;
        QTest::newRow("Add Folder(s), never stored") << false << false;
        QTest::newRow("Add All Subfolders, stored") << true << true;
        QTest::newRow("Add All Subfolders, never stored") << true << false;
    }
    void theFolderPickersStartAtLastFolderDotAndNeverWriteIt() {
        QFETCH(bool, subfolders);
        QFETCH(bool, stored);
        TempTree tree;
        QVERIFY(tree.folder("top/sub"));
        SettingsStore settings;
        // "LastFolderDot" is stored only in the "stored" rows.
        if (stored)
            settings.write(QStringLiteral("LastFolderDot"), QStringLiteral("/music"));
        MainWindowState state;
        ScriptedPlatform platform;
        platform.folderAnswers.enqueue(tree.path("top"));
        if (subfolders)
            addAllSubfoldersInFolder(state, platform, settings);
        else
            addFolder(state, platform, settings);

        QCOMPARE(platform.folderRequests.size(), 1);
        // Without a stored value the picker starts with no folder.
        QCOMPARE(platform.folderRequests.first().initialFolder,
                 stored ? QStringLiteral("/music") : QString());
        QCOMPARE(settings.read(QStringLiteral("LastFolderDot"), QStringLiteral("<none>")),
                 stored ? QStringLiteral("/music") : QStringLiteral("<none>"));
        // Neither command writes the add-all command's "LastFolder" key to disk either.
        QVERIFY(!QSettings(m_config.settingsFile(), QSettings::IniFormat)
                     .contains(QStringLiteral("Sundrask/LastFolder")));
        QVERIFY(!state.folders.isEmpty());
    }

    void aCancelledFolderPickerStillRebuilds_data() {
        QTest::addColumn<bool>("subfolders");
        QTest::newRow("Add Folder(s)") << false;
        QTest::newRow("Add All Subfolders In Folder") << true;
    }
    void aCancelledFolderPickerStillRebuilds() {
        QFETCH(bool, subfolders);
        MainWindowState state;
        state.files.append(QStringList{"/kept/one.mp3"});
        state.folders.append(QStringList{"/gone/"});
        state.resolved.append(QStringList{"/stale.mp3"});
        ScriptedPlatform platform;
        SettingsStore settings;
        if (subfolders)
            addAllSubfoldersInFolder(state, platform, settings);
        else
            addFolder(state, platform, settings);
        QCOMPARE(state.folders.texts(), QStringList{"/gone/"});
        QCOMPARE(state.files.texts(), QStringList{"/kept/one.mp3"});
        // The stale entry is replaced; "/gone/" adds nothing, so only the listed file remains.
        QCOMPARE(state.resolved.texts(), QStringList{"/kept/one.mp3"});
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(platform.messages.isEmpty());
    }

    // The window hands each add button to its command.
    void theAddButtonsRunTheirCommands() {
        TempTree tree;
        QVERIFY(tree.file("top/sub/a.mp3"));
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);

        // Answers the file dialog that the add files button opens.
        platform.openAnswers.enqueue({tree.path("top/sub/a.mp3")});
        window.addFilesButton->click();
        QCOMPARE(platform.openDialogs.size(), 1);
        QCOMPARE(state.files.texts(), tree.paths({"top/sub/a.mp3"}));

        platform.folderAnswers.enqueue(tree.path("top"));
        window.addAllFilesInFolderButton->click();
        // The same song added again through its folder is listed twice.
        QCOMPARE(state.files.texts(), tree.paths({"top/sub/a.mp3", "top/sub/a.mp3"}));
        // The window's command saves to the settings file itself, which a fresh store reads.
        QCOMPARE(SettingsStore().read(QStringLiteral("LastFolder")), tree.path("top"));

        platform.folderAnswers.enqueue(tree.path("top"));
        window.addFoldersButton->click();
        QCOMPARE(state.folders.texts(), tree.paths({"top/"}));

        platform.folderAnswers.enqueue(tree.path("top"));
        window.addSubfoldersButton->click();
        // Add Folder(s) left "top/" once; Add All Subfolders adds it again with its only
        // sub-folder.
        QCOMPARE(state.folders.texts(), tree.paths({"top/", "top/", "top/sub/"}));
        QCOMPARE(platform.folderRequests.size(), 3);
        QCOMPARE(state.resolved.texts(), tree.paths({"top/sub/a.mp3"}));
        // a.mp3 is listed five times, twice in the files list and through three folders, and
        // counts once, which leaves four repeats.
        QCOMPARE(state.repeatedListings.size(), 2 + 3 - 1);
        QVERIFY(platform.messages.isEmpty());
    }

private:
    // Declared first, so it is built, and XDG_CONFIG_HOME is set, before the other members and any
    // test.
    TemporaryConfigHome m_config;
    ScriptedFolderSystem m_noRootWalk;
    // Shared by tests whose data functions need its paths before the test itself runs.
    TempTree m_tree;
};

// Makes the test's main function; the included moc file supplies the Q_OBJECT code for the class.
QTEST_MAIN(AddFolderCommandsTest)
#include "test_add_folder_commands.moc"
