// The paths read from a text/uri-list another program drops: file URLs of this machine become
// their paths, in order; anything else refuses the whole drop.
#include "collection/DroppedLocalFiles.h"

#include <QMimeData>
#include <QSysInfo>
#include <QTest>

using namespace sundrask;

// Checks which text/uri-list drops droppedLocalFiles turns into local paths, and which it refuses.
class DroppedLocalFilesTest : public QObject {
    Q_OBJECT
private slots:
    void uriListGivesPaths_data() {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QStringList>("expected");
        // CR LF line ends are dropped and %20 is decoded to a space, and the order of the list is
        // kept.
        QTest::newRow("file manager's list, CR LF")
            << QByteArray("file:///home/u/Music/a.mp3\r\nfile:///home/u/Music/Rock%20Songs\r\n")
            << QStringList{"/home/u/Music/a.mp3", "/home/u/Music/Rock Songs"};
        // Lines starting with # are skipped. The three escaped bytes decode as UTF-8 to a single
        // character.
        QTest::newRow("comment line and escaped UTF-8")
            << QByteArray("# from a test\nfile:///tmp/x%E2%80%94y.mp3\n")
            << QStringList{QStringLiteral("/tmp/x\u2014y.mp3")};
        QTest::newRow("localhost named")
            << QByteArray("file://localhost/srv/a.mp3\n") << QStringList{"/srv/a.mp3"};
        // A host equal to this machine's own host name counts as local, just like localhost or an
        // empty host.
        QTest::newRow("this machine named")
            << ("file://" + QSysInfo::machineHostName().toUtf8() + "/srv/a.mp3\n")
            << QStringList{"/srv/a.mp3"};
        QTest::newRow("another machine")
            << QByteArray("file://otherhost/share/a.mp3\n") << QStringList{};
        // One remote entry empties the whole result, even after an accepted local path.
        QTest::newRow("another machine after a local file")
            << QByteArray("file:///a.mp3\nfile://otherhost/b.mp3\n") << QStringList{};
        QTest::newRow("web address after a local file")
            << QByteArray("file:///a.mp3\nhttps://example.com/b.mp3\n") << QStringList{};
        // A file URL with no // and no absolute path is refused.
        QTest::newRow("relative file URL") << QByteArray("file:a.mp3\n") << QStringList{};
        QTest::newRow("empty list") << QByteArray("\n") << QStringList{};
        QTest::newRow("nothing but a comment") << QByteArray("# file:///a.mp3\n") << QStringList{};
    }
    void uriListGivesPaths() {
        QFETCH(QByteArray, uriList);
        QFETCH(QStringList, expected);
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        QCOMPARE(droppedLocalFiles(&data), expected);
    }

    void otherKindsOfDataGiveNothing() {
        // Null mime data gives an empty list.
        QCOMPARE(droppedLocalFiles(nullptr), QStringList());
        QMimeData text;
        // Plain text holding a path is not taken; only text/uri-list is read.
        text.setText(QStringLiteral("/music/a.mp3"));
        QCOMPARE(droppedLocalFiles(&text), QStringList());
    }
};

QTEST_MAIN(DroppedLocalFilesTest)
#include "test_dropped_local_files.moc"
