// Commands that change the lists while a rebuild of the resolved list lets window events run,
// through the real window's buttons on real trees: whatever interrupts the rebuild, and wherever
// it does, the resolved list ends as the resolution of the lists as they stand, and a count
// started meanwhile counts exactly that.
#include "app/ProgramFolder.h"
#include "app/SampleFiles.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "counting/results/CountTime.h"
#include "support/EventPasses.h"
#include "support/RunSox.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "support/TemporaryCacheHome.h"
#include "support/TemporaryConfigHome.h"
#include "ui/MainWindow.h"

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace sundrask;

namespace {
// What each case does in the middle of the rebuild.
enum class Interruption {
    ClearFoldersList,
    ClearFilesListWhileBusy,
    AddFolder,
    AddAllMp3FilesInFolder,
    AddAllSubfoldersInFolder,
    AddMp3Files,
    SampleFiles,
    DropOnFilesList,
    DropOnFoldersList,
    DeleteKeyWhileBusy,
};
} // namespace
Q_DECLARE_METATYPE(Interruption)

class OverlappingRebuildsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_tree.isValid());
        // "one": three songs, one of them in a sub-folder, and a few empty folders, so the walk
        // lets events run many times.
        QVERIFY(m_tree.folder(QStringLiteral("one/sub1/deeper")));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(m_tree.folder(QStringLiteral("one/e%1/f").arg(i)));
        makeSong("one/a.mp3", "0.5");
        makeSong("one/b.mp3", "0.7");
        makeSong("one/sub1/c.mp3", "1.1");
        makeSong("two/d.mp3", "0.3");
        makeSong("two/x/e.mp3", "0.4");
        makeSong("loose.mp3", "0.2");
        QVERIFY(m_tree.file(QStringLiteral("drop/cover.jpg"), "picture"));
        makeSong("drop/f.mp3", "0.2");
        makeSong("program/Samples/s1.mp3", "0.2");
        makeSong("program/Samples/s2.mp3", "0.2");
        setProgramFolderForTesting(m_tree.path(QStringLiteral("program")));
        QVERIFY(m_temp.isValid());
        qputenv("TEMP", QFile::encodeName(m_temp.path()));
    }

    void init() {
        m_config.clear();
        SettingsStore settings;
        recordSampleList(settings);
    }

    void theListEndsAsTheResolutionOfTheListsAsTheyStand_data() {
        QTest::addColumn<Interruption>("interruption");
        QTest::addColumn<QStringList>("filesBefore");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<int>("repeated");

        const QStringList one = m_tree.paths({"one/a.mp3", "one/b.mp3", "one/sub1/c.mp3"});
        const QStringList two = m_tree.paths({"two/d.mp3", "two/x/e.mp3"});
        const QStringList dropped = m_tree.paths({"drop/cover.jpg", "drop/f.mp3"});
        const QStringList samples =
            m_tree.paths({"program/Samples/s1.mp3", "program/Samples/s2.mp3"});
        const QStringList loose{m_tree.path("loose.mp3")};
        const QString oneFolder = m_tree.path("one/");

        QTest::newRow("folders Clear List") << Interruption::ClearFoldersList << QStringList{}
                                            << QStringList{} << QStringList{} << QStringList{} << 0;
        QTest::newRow("files Clear List while busy")
            << Interruption::ClearFilesListWhileBusy << loose << loose << QStringList{oneFolder}
            << loose + one << 0;
        QTest::newRow("Add Folder(s)")
            << Interruption::AddFolder << QStringList{} << QStringList{}
            << QStringList{oneFolder, m_tree.path("two/")} << one + two << 0;
        QTest::newRow("Add All MP3 File(s) In Folder")
            << Interruption::AddAllMp3FilesInFolder << QStringList{} << two
            << QStringList{oneFolder} << two + one << 0;
        // The sub-folder's song is listed twice and taken once.
        QTest::newRow("Add All Subfolders In Folder")
            << Interruption::AddAllSubfoldersInFolder << QStringList{} << QStringList{}
            << QStringList{oneFolder, m_tree.path("two/"), m_tree.path("two/x/")} << one + two << 1;
        QTest::newRow("Add MP3 File(s)") << Interruption::AddMp3Files << QStringList{} << loose
                                         << QStringList{oneFolder} << loose + one << 0;
        QTest::newRow("Load Sample/Example Files")
            << Interruption::SampleFiles << QStringList{} << samples << QStringList{oneFolder}
            << samples + one << 0;
        QTest::newRow("drop on the files list")
            << Interruption::DropOnFilesList << QStringList{} << dropped << QStringList{oneFolder}
            << dropped + one << 0;
        // The folder is entered as a folder; the list must still not hold "one" twice.
        QTest::newRow("drop on the folders list")
            << Interruption::DropOnFoldersList << QStringList{} << QStringList{}
            << QStringList{oneFolder, m_tree.path("drop/")} << one + m_tree.paths({"drop/f.mp3"})
            << 0;
        QTest::newRow("Delete in the folders list while busy")
            << Interruption::DeleteKeyWhileBusy << QStringList{} << QStringList{}
            << QStringList{oneFolder} << one << 0;
    }

    // A rebuild (started by a cancelled "Add MP3 File(s)") is interrupted by the command at
    // every point where it lets events run, one run per point.
    void theListEndsAsTheResolutionOfTheListsAsTheyStand() {
        QFETCH(Interruption, interruption);
        QFETCH(QStringList, filesBefore);
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, resolved);
        QFETCH(int, repeated);

        const int passes = eventPassesOf([&] {
            Window window(filesBefore, {m_tree.path("one/")});
            window.mainWindow.addFilesButton->click();
        });
        QVERIFY2(passes >= 10, qPrintable(QString::number(passes)));

        int interruptedMidway = 0;
        for (int pass = 1; pass <= passes; ++pass) {
            Window window(filesBefore, {m_tree.path("one/")});
            window.platform.openAnswers.enqueue(QStringList{}); // the rebuild to interrupt
            bool fired = false;
            bool rebuilding = true;
            atEventPass(pass, [&] {
                fired = true;
                interruptedMidway += rebuilding ? 1 : 0;
                window.interrupt(interruption, m_tree);
            });
            window.mainWindow.addFilesButton->click();
            rebuilding = false;
            QTRY_VERIFY(fired);
            window.letQueuedEventsRun();

            const QString where =
                QStringLiteral("interrupted at pass %1 of %2").arg(pass).arg(passes);
            QVERIFY2(window.platform.errorBoxes().isEmpty(), qPrintable(where));
            QVERIFY2(window.state.files.texts() == files, qPrintable(where));
            QVERIFY2(window.state.folders.texts() == folders, qPrintable(where));
            QVERIFY2(window.state.resolved.texts() == resolved,
                     qPrintable(where + u'\n' + window.state.resolved.texts().join(u'\n')));
            QVERIFY2(window.state.repeatedListings.size() == repeated, qPrintable(where));
            QVERIFY2(window.state.pointer() == WindowPointer::Default, qPrintable(where));
        }
        // The cases really overlapped: only the last few passes may come after the rebuild (a
        // loaded machine may yield a little more or less often from one run to the next).
        QVERIFY2(interruptedMidway >= passes * 3 / 4,
                 qPrintable(QString::number(interruptedMidway)));
    }

    // The first reproduction: files "Clear List", folders "Clear List" during its walk, then
    // "Start Counting": nothing is listed, so nothing is counted.
    void clearingBothListsLeavesNothingToCount() {
        const int passes = eventPassesOf([&] {
            Window window({}, {m_tree.path("one/")});
            window.mainWindow.clearFilesButton->click();
        });
        for (int pass = 1; pass <= passes; pass += 2) {
            Window window({}, {m_tree.path("one/")});
            atEventPass(pass, [&] {
                window.mainWindow.clearFoldersButton->click();
                atEventPass(1, [&] { window.mainWindow.startCountingButton->click(); });
            });
            window.mainWindow.clearFilesButton->click();
            QTRY_COMPARE(window.platform.plainMessageTexts(),
                         QStringList{QStringLiteral("No files added.")});
            QVERIFY(window.state.folders.isEmpty());
            QVERIFY(window.state.resolved.isEmpty());
            QCOMPARE(window.state.totalText(), QString());
        }
    }

    // "Start Counting" pressed during a walk counts the songs the walk finds, with SoX.
    void aCountPressedDuringTheWalkCountsItsResult() {
        const QStringList songs = m_tree.paths({"one/a.mp3", "one/b.mp3", "one/sub1/c.mp3"});
        const QString expected = expectedResult(songs);
        for (int pass : {1, 4, 9}) {
            m_cacheHome.renew(); // each count measures with SoX
            Window window({}, {m_tree.path("one/")});
            bool rebuilding = true;
            bool pressedMidway = false;
            atEventPass(pass, [&] {
                pressedMidway = rebuilding;
                window.mainWindow.startCountingButton->click();
            });
            window.mainWindow.clearFilesButton->click();
            rebuilding = false;
            QVERIFY(pressedMidway);
            QTRY_COMPARE_WITH_TIMEOUT(window.platform.plainMessageTexts(),
                                      QStringList{QStringLiteral("Done.")}, 30000);
            QVERIFY(window.platform.errorBoxes().isEmpty());
            QCOMPARE(window.state.resolved.texts(), songs);
            QCOMPARE(window.state.totalText(), expected);
        }
    }

private:
    // The window with both lists filled and the resolved list built from them.
    struct Window {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow mainWindow{state, platform};

        Window(const QStringList& files, const QStringList& folders) {
            state.files.addColumn(QStringLiteral("MP3 File(s)"));
            state.folders.addColumn(QStringLiteral("MP3 Folder(s):"));
            state.files.append(files);
            state.folders.append(folders);
            state.resolved.append(QStringLiteral("/stale.mp3"));
        }

        void interrupt(Interruption interruption, const TempTree& tree) {
            switch (interruption) {
            case Interruption::ClearFoldersList:
                mainWindow.clearFoldersButton->click();
                break;
            case Interruption::ClearFilesListWhileBusy:
                mainWindow.clearFilesButton->click();
                break;
            case Interruption::AddFolder:
                platform.folderAnswers.enqueue(tree.path("two"));
                mainWindow.addFoldersButton->click();
                break;
            case Interruption::AddAllMp3FilesInFolder:
                platform.folderAnswers.enqueue(tree.path("two"));
                mainWindow.addAllFilesInFolderButton->click();
                break;
            case Interruption::AddAllSubfoldersInFolder:
                platform.folderAnswers.enqueue(tree.path("two"));
                mainWindow.addSubfoldersButton->click();
                break;
            case Interruption::AddMp3Files:
                platform.openAnswers.enqueue(QStringList{tree.path("loose.mp3")});
                mainWindow.addFilesButton->click();
                break;
            case Interruption::SampleFiles:
                platform.messageAnswers.enqueue(MessageAnswer::No);
                mainWindow.loadSamplesButton->click();
                break;
            case Interruption::DropOnFilesList:
                emit mainWindow.filesList->pathsDropped({tree.path("drop")});
                break;
            case Interruption::DropOnFoldersList:
                emit mainWindow.foldersList->pathsDropped({tree.path("drop")});
                break;
            case Interruption::DeleteKeyWhileBusy:
                mainWindow.foldersList->setCurrentIndex(state.folders.index(0, 0));
                QTest::keyClick(mainWindow.foldersList, Qt::Key_Delete);
                break;
            }
        }

        // A drop is taken up from the event loop: let it run, and whatever it starts.
        void letQueuedEventsRun() {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        }
    };

    void makeSong(const char* relative, const char* seconds) {
        QVERIFY(m_tree.file(QString::fromUtf8(relative)));
        runSox({"-n", "-r", "8000", "-c", "1", m_tree.path(QString::fromUtf8(relative)), "synth",
                seconds, "sine", "440"});
    }

    // The result text a count of these songs must give, from SoX's own figure for each.
    static QString expectedResult(const QStringList& songs) {
        double total = 0;
        for (const QString& song : songs)
            total += runSox({"--i", "-D", song}).trimmed().toDouble();
        ScriptedPlatform platform;
        const auto [clock, words] = countTimeText(total, platform);
        return QStringLiteral("Total music collection time for %1 songs is:\n%2\n(%3)")
            .arg(songs.size())
            .arg(clock, words);
    }

    TemporaryConfigHome m_config;
    TemporaryCacheHome m_cacheHome;
    TempTree m_tree;
    QTemporaryDir m_temp;
};

QTEST_MAIN(OverlappingRebuildsTest)
#include "test_overlapping_rebuilds.moc"
