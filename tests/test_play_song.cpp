// A double-click on a files-list entry: the song goes to the desktop's player, or a short
// message says why not.
#include "base/ApplicationTitle.h"
#include "base/MainWindowState.h"
#include "collection/PlaySong.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"

#include <QDir>
#include <QTest>
#include <QUrl>

using namespace sundrask;

// Each case writes its entry as the second row and plays row 1, so the code must take the chosen
// row, not the first. The desktop and its messages belong to the scripted platform.
class PlaySongTest : public QObject {
    Q_OBJECT
private slots:
    void theEntryGoesToTheDesktopOrGetsAMessage_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("desktopRefuses");
        QTest::addColumn<QString>("opened");  // relative to the tree; empty: nothing handed over
        QTest::addColumn<QString>("message"); // the first line; empty: no message
        QTest::newRow("a song") << "Music/song.mp3" << false << "Music/song.mp3"
                                << "";
        QTest::newRow("a name in capitals") << "Music/LOUD.MP3" << false << "Music/LOUD.MP3"
                                            << "";
        // An entry starting with @ is stored relative, as written, and resolved against the
        // current folder, which the test sets to the tree's root. The URL handed over is still
        // absolute.
        QTest::newRow("a relative entry") << "@Music/song.mp3" << false << "Music/song.mp3"
                                          << "";
        // A link is handed over under its own path, not its target's.
        QTest::newRow("a link to a song") << "Music/link.mp3" << false << "Music/link.mp3"
                                          << "";
        QTest::newRow("a song that is gone") << "Music/gone.mp3" << false << ""
                                             << "This song no longer exists:";
        // Only regular files ending in .mp3 reach the desktop. A launcher, a folder or a pipe with
        // that name is refused before anything is opened.
        QTest::newRow("a picture dropped on the list") << "Music/cover.jpg" << false << ""
                                                       << "Only MP3 files are played from here:";
        QTest::newRow("a desktop launcher") << "Music/run.desktop" << false << ""
                                            << "Only MP3 files are played from here:";
        QTest::newRow("a folder named like a song") << "Music/folder.mp3" << false << ""
                                                    << "Only MP3 files are played from here:";
        QTest::newRow("a pipe named like a song") << "Music/pipe.mp3" << false << ""
                                                  << "Only MP3 files are played from here:";
        // When the desktop refuses, the URL has still been handed over, and the message follows
        // it.
        QTest::newRow("no player") << "Music/song.mp3" << true << "Music/song.mp3"
                                   << "No program to play this song could be started:";
    }
    void theEntryGoesToTheDesktopOrGetsAMessage() {
        QFETCH(QString, entry);
        QFETCH(bool, desktopRefuses);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        TempTree tree;
        QVERIFY(tree.file("Music/song.mp3"));
        QVERIFY(tree.file("Music/LOUD.MP3"));
        QVERIFY(tree.file("Music/cover.jpg"));
        QVERIFY(tree.file("Music/run.desktop", "[Desktop Entry]\nExec=touch pwned\n"));
        QVERIFY(tree.link("Music/link.mp3", tree.path("Music/song.mp3")));
        QVERIFY(tree.folder("Music/folder.mp3"));
        QVERIFY(tree.pipe("Music/pipe.mp3"));
        // The current folder is changed for the relative entry and put back right after the call,
        // before any check can fail and end the test early.
        const QString before = QDir::currentPath();
        QDir::setCurrent(tree.root());
        const QString written = entry.startsWith(u'@') ? entry.mid(1) : tree.path(entry);

        MainWindowState state;
        state.files.append(QStringList{"/first.mp3", written});
        ScriptedPlatform platform;
        platform.desktopRefusesUrls = desktopRefuses;
        playFilesListEntry(state, platform, 1);
        QDir::setCurrent(before);

        const QList<QUrl> expectedUrls =
            opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl::fromLocalFile(tree.path(opened))};
        QCOMPARE(platform.openedUrls, expectedUrls);
        // Each message is the expected first line, a line break, then the entry exactly as the
        // list holds it.
        const QStringList expectedMessages =
            message.isEmpty() ? QStringList{} : QStringList{message + u'\n' + written};
        QCOMPARE(platform.plainMessageTexts(), expectedMessages);
        QVERIFY(platform.errorBoxes().isEmpty());
        if (!message.isEmpty())
            QCOMPARE(platform.messages.first().title, applicationTitle());
        // Whatever happened, the list is left as it was; a missing song is not removed.
        QCOMPARE(state.files.texts(), (QStringList{"/first.mp3", written}));
    }

    void aRowNoLongerInTheListDoesNothing() {
        MainWindowState state;
        state.files.append(QStringLiteral("/song.mp3"));
        ScriptedPlatform platform;
        // With one entry, -1 and 5 are out of range, and 1 is just past the end.
        for (const int row : {-1, 1, 5})
            playFilesListEntry(state, platform, row);
        QVERIFY(platform.openedUrls.isEmpty());
        QVERIFY(platform.messages.isEmpty());
    }
};

// No GUI application is needed, as the platform is scripted.
QTEST_GUILESS_MAIN(PlaySongTest)
#include "test_play_song.moc"
