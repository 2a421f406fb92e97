// Closing the window in the middle of a long command: the lists are saved as they stood, the
// command stops at its next yield without adding anything more or leaving working files, and
// the application's event loop returns within a second. Each case runs inside that event loop,
// as in the program, where closing the window quits the application.
#include "app/ProgramFolder.h"
#include "app/RememberedLists.h"
#include "app/SeparatedList.h"
#include "app/ShiftScramble.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/ListDrop.h"
#include "support/EventPasses.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "support/TemporaryCacheHome.h"
#include "support/TemporaryConfigHome.h"
#include "support/WorkingFilesLeft.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace sundrask;

namespace {
constexpr int Folders = 3000;
constexpr int SongsPerFolder = 2;
constexpr int SampleSongs = 1000;

enum class Command { RebuildWalk, AddAllScan, DropOfALargeFolder, SampleList, Count };
} // namespace
Q_DECLARE_METATYPE(Command)

class ClosingEndsLongCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_tree.isValid());
        for (int folder = 0; folder < Folders; ++folder)
            for (int song = 0; song < SongsPerFolder; ++song)
                m_songs.append(
                    m_tree.path(QStringLiteral("big/f%1/s%2.mp3").arg(folder).arg(song)));
        for (const QString& song : std::as_const(m_songs))
            QVERIFY(QDir().mkpath(QFileInfo(song).path()) &&
                    QFile(song).open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(m_tree.path("program")));
        setProgramFolderForTesting(m_tree.path("program"));
    }

    void init() {
        m_config.clear();
        m_cacheHome.renew();
        m_temp.reset(new QTemporaryDir);
        QVERIFY(m_temp->isValid());
        qputenv("TEMP", QFile::encodeName(m_temp->path()));
        qunsetenv("XDG_RUNTIME_DIR"); // the working folders go into the temporary folder
    }

    void cleanup() { resumeWorkAfterEnd(); }

    void theCommandStopsAndTheListsAreSaved_data() {
        QTest::addColumn<Command>("command");
        QTest::newRow("rebuild walk") << Command::RebuildWalk;
        QTest::newRow("Add All MP3 File(s) In Folder") << Command::AddAllScan;
        QTest::newRow("drop of a large folder") << Command::DropOfALargeFolder;
        QTest::newRow("Load Sample/Example Files") << Command::SampleList;
        QTest::newRow("Start Counting") << Command::Count;
    }

    void theCommandStopsAndTheListsAreSaved() {
        QFETCH(Command, command);
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        state.files.addColumn(QStringLiteral("MP3 File(s)"));
        state.folders.addColumn(QStringLiteral("MP3 Folder(s):"));
        window.show();
        const QString big = m_tree.path("big");

        std::function<void()> start;
        switch (command) {
        case Command::RebuildWalk:
            for (int i = 0; i < 10; ++i)
                state.folders.append(big + u'/');
            start = [&] { window.clearFilesButton->click(); };
            break;
        case Command::AddAllScan:
            platform.folderAnswers.enqueue(big);
            start = [&] { window.addAllFilesInFolderButton->click(); };
            break;
        case Command::DropOfALargeFolder:
            // The command itself: the window hands a drop over through a queued call.
            start = [&] { dropOnFilesList(state, platform, {big}); };
            break;
        case Command::SampleList: {
            SettingsStore settings;
            // Unscrambled a character at a time with a yield each, a thousand paths take long
            // enough; more would only slow down saving the settings file, which holds them too.
            settings.write(QStringLiteral("Snapshot"),
                           shiftEncode(joinSeparatedBy(m_songs.mid(0, SampleSongs), u'|'),
                                       QLatin1String(SampleListKey)));
            start = [&] { window.loadSamplesButton->click(); };
            break;
        }
        case Command::Count:
            // Enough songs that writing their batch lines alone lasts well over a second.
            for (int i = 0; i < 30; ++i)
                state.resolved.append(m_songs);
            start = [&] { window.startCountingButton->click(); };
            break;
        }

        QStringList filesAtClose;
        QStringList foldersAtClose;
        QElapsedTimer sinceClose;
        // The close comes as the close box or a session's end would: from outside, while the
        // command lets events run, a little after it began.
        const auto closeWindow = [&] {
            if (sinceClose.isValid())
                return;
            filesAtClose = state.files.texts();
            foldersAtClose = state.folders.texts();
            sinceClose.start();
            window.close();
        };
        atEventPass(1, start);
        if (command == Command::Count) {
            // While the batch is being written, the longest part before SoX runs.
            connect(&state.progress, &ProgressState::textChanged, &window,
                    [&](const QString& text) {
                        if (text.startsWith(QStringLiteral("Processing: ")))
                            QTimer::singleShot(0, closeWindow);
                    });
        } else {
            QTimer::singleShot(25, closeWindow);
        }
        QCoreApplication::exec();
        const qint64 stopTime = sinceClose.elapsed();

        QVERIFY(sinceClose.isValid());
        QVERIFY2(stopTime < 1000, qPrintable(QString::number(stopTime)));
        SettingsStore settings;
        QCOMPARE(settings.read(QStringLiteral("Files")),
                 RememberedLists::encodeFiles(filesAtClose));
        QCOMPARE(settings.read(QStringLiteral("ListView3")),
                 RememberedLists::encodeFolders(foldersAtClose));
        // Stopped, not finished: nothing added after the close, and not everything before it.
        QCOMPARE(state.files.texts(), filesAtClose);
        QCOMPARE(state.folders.texts(), foldersAtClose);
        switch (command) {
        case Command::RebuildWalk:
            QVERIFY(state.resolved.count() < 10 * m_songs.size());
            break;
        case Command::AddAllScan:
        case Command::DropOfALargeFolder:
            QVERIFY(state.files.count() < m_songs.size());
            break;
        case Command::SampleList:
            QVERIFY(state.files.count() < SampleSongs);
            break;
        case Command::Count:
            QCOMPARE(state.totalText(), QString());
            QVERIFY(platform.plainMessageTexts().isEmpty());
            break;
        }
        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(workingFilesLeftIn(m_temp->path()), QStringList{});
    }

private:
    TemporaryConfigHome m_config;
    TemporaryCacheHome m_cacheHome; // the count must never find its songs remembered
    TempTree m_tree;
    QStringList m_songs;
    std::unique_ptr<QTemporaryDir> m_temp;
};

QTEST_MAIN(ClosingEndsLongCommandsTest)
#include "test_closing_ends_long_commands.moc"
