// The start-up sequence of the window and its closing.
#include "app/ProgramFolder.h"
#include "app/ShiftScramble.h"
#include "base/ErrorLocations.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryConfigHome.h"
#include "support/TestFiles.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <optional>

using namespace sundrask;

// Each test builds a MainWindow over a new MainWindowState and the scripted platform, then runs
// startUp. It then checks what reached the settings store, the lists and the requests the platform
// recorded.
class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    // Resetting the platform drops the URLs and messages a previous test recorded. emplace
    // destroys the last temporary program folder before making a new one, so no test sees
    // another's Samples folder or cursor file.
    void init() {
        m_config.clear();
        m_platform = ScriptedPlatform();
        m_programFolder.emplace();
        QVERIFY(m_programFolder->isValid());
        setProgramFolderForTesting(m_programFolder->path());
    }

    // The draws lie on both sides of 7 and well above it; a row expects the page to open only when
    // its draw is exactly 7.
    void homePageOpensOnlyWhenTheDrawIsSeven_data() {
        QTest::addColumn<int>("draw");
        QTest::addColumn<bool>("opens");
        for (int draw : {1, 6, 7, 8, 70, 100})
            QTest::addRow("%d", draw) << draw << (draw == 7);
    }
    void homePageOpensOnlyWhenTheDrawIsSeven() {
        QFETCH(int, draw);
        QFETCH(bool, opens);
        MainWindowState state;
        MainWindow window(state, m_platform);
        // A fixed draw replaces the random one, so each row gives the same result every run.
        window.setHomePageDraw([draw] { return draw; });
        window.startUp();
        const QList<QUrl> expected{QUrl(QStringLiteral("https://www.halvorn.example/"))};
        QCOMPARE(m_platform.openedUrls, opens ? expected : QList<QUrl>{});
        // Opening the page, or not opening it, never shows a message box.
        QVERIFY(m_platform.messages.isEmpty());
    }

    // With no Snapshot stored, startUp lists the Samples folder and stores that list encoded.
    // Decoding it with shiftDecode and the same key must give back the one sample path. None of
    // this fills the three lists.
    void firstStartRecordsSamplesAndShowsEmptyLists() {
        const QString samples = m_programFolder->filePath(QStringLiteral("Samples"));
        QVERIFY(QDir().mkpath(samples));
        QVERIFY(writeWholeFile(samples + QStringLiteral("/a.mp3")));
        MainWindowState state;
        MainWindow window(state, m_platform);
        // Draw 1 keeps the home page closed, so only the start-up steps act on the platform.
        window.setHomePageDraw([] { return 1; });
        window.startUp();

        SettingsStore settings;
        QCOMPARE(shiftDecode(settings.read(QStringLiteral("Snapshot")), QStringLiteral("quarterm")),
                 samples + QStringLiteral("/a.mp3"));
        QVERIFY(state.files.isEmpty());
        QVERIFY(state.folders.isEmpty());
        QVERIFY(state.resolved.isEmpty());
        QVERIFY(m_platform.messages.isEmpty());
    }

    // A recorded list is never rebuilt, even when the Samples folder has changed since.
    void recordedSampleListIsKept() {
        // Snapshot is written before the window exists, so startUp finds a value already recorded.
        SettingsStore settings;
        settings.write(QStringLiteral("Snapshot"), QStringLiteral("recorded"));
        QVERIFY(QDir().mkpath(m_programFolder->filePath(QStringLiteral("Samples"))));
        QVERIFY(writeWholeFile(m_programFolder->filePath(QStringLiteral("Samples/new.mp3"))));
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        // The value is unchanged, so new.mp3 was never added to it.
        QCOMPARE(settings.read(QStringLiteral("Snapshot")), QStringLiteral("recorded"));
    }

    void columnsGetTheirCaptionsAndWidths() {
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        QCOMPARE(state.files.columns().size(), 1);
        QCOMPARE(state.files.headerData(0, Qt::Horizontal),
                 QVariant(QStringLiteral("MP3 File(s)")));
        // At 15 twips a pixel, 7000 twips come to 466.67, rounded to 467; 6800 come to 453.3,
        // giving 453.
        QCOMPARE(window.filesList->columnWidth(0), 467); // 7000 twips
        QCOMPARE(state.folders.columns().size(), 2);
        QCOMPARE(state.folders.headerData(0, Qt::Horizontal),
                 QVariant(QStringLiteral("MP3 Folder(s):")));
        // The second folder column has an empty caption; at 1 twip its width rounds down to 0
        // pixels.
        QCOMPARE(state.folders.headerData(1, Qt::Horizontal), QVariant(QString()));
        QCOMPARE(window.foldersList->columnWidth(0), 453); // 6800 twips
        QCOMPARE(window.foldersList->columnWidth(1), 0);   // 1 twip
        QVERIFY(state.resolved.columns().isEmpty());
    }

    // Files stores each path followed by the separator text. ListView3 ends each folder with ';'
    // and doubles any ';' inside it, so "/no/such;;folder/;" restores as "/no/such;folder/". The
    // missing gone.mp3 is dropped, while the missing folder is kept.
    void rememberedListsAreRestoredAndResolved() {
        QTemporaryDir music;
        const QString a = music.filePath(QStringLiteral("a.mp3"));
        QVERIFY(writeWholeFile(a));
        SettingsStore settings;
        settings.write(QStringLiteral("Files"), a + QStringLiteral("||MySeparator12||") +
                                                    music.filePath(QStringLiteral("gone.mp3")) +
                                                    QStringLiteral("||MySeparator12||"));
        settings.write(QStringLiteral("ListView3"), QStringLiteral("/no/such;;folder/;"));
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        QCOMPARE(state.files.texts(), QStringList{a});
        QCOMPARE(state.folders.texts(), QStringList{QStringLiteral("/no/such;folder/")});
        // The first rebuild waits for the event loop, so the window is shown first; until it
        // has run, "Start Counting" waits for it.
        QVERIFY(state.resolved.isEmpty());
        // QTRY_VERIFY runs the event loop until the deferred rebuild has finished, within its
        // default timeout.
        QVERIFY(rebuildUnderWay());
        QTRY_VERIFY(!rebuildUnderWay());
        QCOMPARE(state.resolved.texts(), QStringList{a});
        QVERIFY(m_platform.messages.isEmpty());
    }

    // A damaged file is no failure: the window loads and restores what is readable.
    void damagedSettingsFileNeverStopsTheStart() {
        // The file mixes bytes that are not text and malformed lines with one well-formed
        // ListView3 entry. Only that entry has to come back as a folder.
        QVERIFY(m_config.writeSettingsFile(
            QByteArray("\x01\xff garbage\n[Sundrask]\nListView3=\"/m/;\"\nFiles=\\x\n=\n")));
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        QCOMPARE(state.folders.texts(), QStringList{QStringLiteral("/m/")});
        // The title is still the default one, so the bad file did not stop the window's set-up.
        QCOMPARE(window.windowTitle(), QStringLiteral("Sundrask"));
        QVERIFY(m_platform.messages.isEmpty());
    }

    // An unusable store is reported step by step, and the sequence goes on to the end.
    void unusableStoreIsReportedAndTheStartGoesOn() {
        // A folder now stands at the settings file's path, so every read and write of the store
        // fails during startUp.
        QFile::remove(m_config.settingsFile());
        QVERIFY(QDir().mkpath(m_config.settingsFile()));
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        // The folder is removed once startUp has run; it served only to make the store unusable.
        QVERIFY(QDir(m_config.settingsFile()).removeRecursively());

        QStringList steps;
        for (const MessageRequest& box : m_platform.errorBoxes()) {
            QVERIFY(box.text.contains(QLatin1String(ErrorLocation::StartUp)));
            // Each box must name the start-up location. The text after "at line " up to the line
            // end is the step label, and the four labels must come in this order.
            steps.append(box.text.section(QStringLiteral("at line "), 1).section(u'\n', 0, 0));
        }
        QCOMPARE(steps, (QStringList{"110", "130", "144", "160"}));
        // The folder columns still get set up, which shows the sequence ran past the failing
        // steps.
        QCOMPARE(state.folders.columns().size(), 2);
    }

    // The cursor file is copied from the source tree named by SUNDRASK_SOURCE_DIR. Once the
    // pointer is set to Custom, the window must show a 32 by 32 bitmap cursor with its hot spot at
    // (6, 0).
    void handPointerIsLoadedWhenPresent() {
        const QString source = qEnvironmentVariable("SUNDRASK_SOURCE_DIR") +
                               QStringLiteral("/resources/side/HAND-M.CUR");
        QVERIFY(QFile::copy(source, m_programFolder->filePath(QStringLiteral("HAND-M.CUR"))));
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        QVERIFY(m_platform.messages.isEmpty());
        state.setPointer(WindowPointer::Custom);
        QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(window.cursor().pixmap().size(), QSize(32, 32));
        QCOMPARE(window.cursor().hotSpot(), QPoint(6, 0));
    }

    // An unreadable cursor file gives exactly one error box, labelled 106.
    void brokenHandPointerIsReportedAtStep106() {
        QVERIFY(writeWholeFile(m_programFolder->filePath(QStringLiteral("HAND-M.CUR")),
                               "not a cursor"));
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        QCOMPARE(m_platform.errorBoxes().size(), 1);
        QVERIFY(m_platform.errorBoxes().first().text.contains(QStringLiteral("at line 106")));
        QCOMPARE(state.files.columns().size(), 1); // the sequence went on
    }

    // Closing writes both lists in the encodings that restoring reads. The ';' in "/m;n/" is
    // doubled and a ';' ends the entry, while the file path is followed by the separator text.
    void closingSavesBothLists() {
        MainWindowState state;
        MainWindow window(state, m_platform);
        window.startUp();
        state.files.append(QStringLiteral("/a.mp3"));
        state.folders.append(QStringLiteral("/m;n/"));
        window.show();
        QVERIFY(window.close());
        SettingsStore settings;
        QCOMPARE(settings.read(QStringLiteral("Files")), QStringLiteral("/a.mp3||MySeparator12||"));
        QCOMPARE(settings.read(QStringLiteral("ListView3")), QStringLiteral("/m;;n/;"));
    }

private:
    TemporaryConfigHome m_config;
    // Being optional lets init replace the program folder with a fresh one for each test.
    std::optional<QTemporaryDir> m_programFolder;
    ScriptedPlatform m_platform;
};

QTEST_MAIN(StartUpTest)
#include "test_start_up.moc"
