// A collection whose songs are listed several times over, built with the add commands and a drop
// as a user would, counted by the real SoX: each song counts once, "Done." says how many
// listings repeated, and the lists are kept and saved as the user made them.
#include "app/Closing.h"
#include "app/RememberedLists.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/AddMp3FilesCommand.h"
#include "collection/AddSubfoldersCommand.h"
#include "collection/ListResolution.h"
#include "counting/CountCommand.h"
#include "support/ExpectedTotal.h"
#include "support/RunSox.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "support/TemporaryCacheHome.h"
#include "support/TemporaryConfigHome.h"
#include "ui/MainWindow.h"

#include <QMimeData>
#include <QPushButton>
#include <QTest>

using namespace sundrask;

namespace {
// Songs of different lengths, so a song counted twice shows in the total.
void makeSongs(TempTree& tree, const QStringList& songs) {
    for (qsizetype i = 0; i < songs.size(); ++i) {
        QVERIFY(tree.folder(songs.at(i).section(u'/', 0, -2)));
        runSox({"-n", "-r", "8000", "-c", "1", tree.path(songs.at(i)), "synth",
                QString::number(0.5 + 0.25 * double(i)), "sine", "440"});
    }
}

// The list's drop handler, called directly: the application routes a drop event only while a
// real drag is under way.
struct DropHandler : FileDropListView {
    using FileDropListView::dropEvent;
};

void dropOn(FileDropListView* list, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDropEvent event(list->viewport()->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                     Qt::NoModifier);
    (list->*&DropHandler::dropEvent)(&event);
    QVERIFY(event.isAccepted());
}

const QString RepeatsSaid =
    QStringLiteral("%1 songs are listed more than once; each was counted once.");
} // namespace

class SongsCountedOnceTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_cacheHome.renew();
        m_configHome.clear();
    }
    void cleanup() { resumeWorkAfterEnd(); }

    void aCollectionListedOverAndOverCountsEachSongOnce() {
        TempTree tree;
        makeSongs(tree, {"Album/intro.mp3", "Album/Disc 1/one.mp3", "Album/Disc 1/two.mp3",
                         "Album/Disc 2/three.mp3", "Single/single.mp3"});
        QVERIFY(tree.hardLink("Elsewhere/same as one.mp3", "Album/Disc 1/one.mp3"));
        QVERIFY(tree.link("Linked", tree.path("Single")));

        ScriptedPlatform platform;
        MainWindowState state;
        SettingsStore settings;
        // The album with its discs, each an entry of its own; a single song also added alone;
        // its folder twice, spelt two ways; a hard link's folder and a link to a listed folder,
        // as lists restored from an earlier run might hold them.
        platform.folderAnswers.enqueue(tree.path("Album"));
        addAllSubfoldersInFolder(state, platform, settings);
        platform.openAnswers.enqueue({tree.path("Single/single.mp3")});
        addMp3Files(state, platform);
        state.folders.append(QStringList{tree.path("Single/"), u'/' + tree.path("Single//"),
                                         tree.path("Elsewhere"), tree.path("Linked/")});
        rebuildResolvedList(state, platform);
        CountCommand(state, platform).start();

        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(state.resolved.texts(),
                 tree.paths({"Single/single.mp3", "Album/intro.mp3", "Album/Disc 1/one.mp3",
                             "Album/Disc 1/two.mp3", "Album/Disc 2/three.mp3"}));
        QCOMPARE(state.totalText(), expectedCountResult(state.resolved.texts()));
        QVERIFY(state.totalText().startsWith("Total music collection time for 5 songs is:\n"));
        // Listed: the single 4 times, the intro once, the disc songs twice, "one" a third
        // time through its hard link: 12 listings of 5 songs.
        QCOMPARE(platform.plainMessageTexts(),
                 QStringList{QStringLiteral("Done.\n\n") + RepeatsSaid.arg(7)});

        // Nothing left the lists, and they are saved whole.
        const QStringList files = tree.paths({"Single/single.mp3"});
        const QStringList folders{tree.path("Album/"),          tree.path("Album/Disc 1/"),
                                  tree.path("Album/Disc 2/"),   tree.path("Single/"),
                                  u'/' + tree.path("Single//"), tree.path("Elsewhere"),
                                  tree.path("Linked/")};
        QCOMPARE(state.files.texts(), files);
        QCOMPARE(state.folders.texts(), folders);
        closeProgram(state, platform, settings, [] {});
        QCOMPARE(settings.read(QLatin1String(SettingsKey::Files)),
                 RememberedLists::encodeFiles(files));
        QCOMPARE(settings.read(QLatin1String(SettingsKey::Folders)),
                 RememberedLists::encodeFolders(folders));
    }

    // A folder dropped on the folders list is entered as the folder and counted with all its
    // sub-folders; songs dropped with it go to the files list, and count once though the folder
    // holds one of them.
    void aDropOnTheFoldersListCountsEverySongOnce() {
        TempTree tree;
        makeSongs(tree, {"Drop/a.mp3", "Drop/Disc 2/b.mp3", "Loose/c.mp3"});
        QVERIFY(tree.file("Drop/cover.jpg"));
        QVERIFY(tree.file("Loose/notes.txt"));
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        dropOn(window.foldersList,
               tree.paths({"Drop", "Drop/a.mp3", "Loose/c.mp3", "Loose/notes.txt"}));
        QTRY_COMPARE(state.resolved.count(), 3);
        QCOMPARE(state.folders.texts(), tree.paths({"Drop/"}));
        QCOMPARE(state.files.texts(), tree.paths({"Drop/a.mp3", "Loose/c.mp3"}));

        window.startCountingButton->click();
        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(state.resolved.texts(),
                 tree.paths({"Drop/a.mp3", "Loose/c.mp3", "Drop/Disc 2/b.mp3"}));
        QCOMPARE(state.totalText(), expectedCountResult(state.resolved.texts()));
        QCOMPARE(platform.plainMessageTexts(),
                 QStringList{QStringLiteral("Done.\n\n") + RepeatsSaid.arg(1)});
    }

private:
    TemporaryConfigHome m_configHome;
    TemporaryCacheHome m_cacheHome;
};

QTEST_MAIN(SongsCountedOnceTest)
#include "test_songs_counted_once.moc"
