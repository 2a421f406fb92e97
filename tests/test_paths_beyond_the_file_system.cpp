// Entries that no file system can hold: a path holding a NUL character (a hand-edited or damaged
// settings value) is a missing path everywhere and never hangs the walk; a file whose whole path
// reaches PATH_MAX is left out, without a box, by the rebuild, "Add All MP3 File(s) In Folder"
// and a drop alike.
#include "app/Closing.h"
#include "app/StartUp.h"
#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/AddAllMp3FilesInFolderCommand.h"
#include "collection/ListDrop.h"
#include "collection/ListResolution.h"
#include "collection/walk/FileAttributes.h"
#include "collection/walk/FileSystemFailure.h"
#include "collection/walk/FolderWalk.h"
#include "collection/walk/ListFilesInFolder.h"
#include "collection/walk/SubFolders.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "support/TemporaryConfigHome.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <climits>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
const QChar Nul(u'\0');
const QString FileSeparator = QStringLiteral("||MySeparator12||");

// The walk of a NUL entry used to descend into the same folder for ever; end the test instead.
struct HangGuard {
    QTimer timer;
    HangGuard() {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] { qFatal("the walk did not end"); });
        timer.start(10000);
    }
};

// A chain of folders below `top` whose last folder's path is exactly `length` bytes long, made
// and removed relative to open folders, as paths that long cannot be named whole.
class DeepFolder {
public:
    DeepFolder(const QString& top, int length) {
        m_fds.append(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY));
        m_path = QFile::encodeName(top);
        while (m_path.size() < length) {
            const int room = length - int(m_path.size()) - 1;
            // Never leave less than a few bytes for the last name.
            const int size = room > 250 ? (room - 250 < 5 ? 200 : 250) : room;
            const QByteArray name(size, 'd');
            ::mkdirat(m_fds.last(), name.constData(), 0755);
            m_fds.append(::openat(m_fds.last(), name.constData(), O_RDONLY | O_DIRECTORY));
            m_names.append(name);
            m_path += '/' + name;
        }
    }
    ~DeepFolder() {
        for (const QByteArray& file : std::as_const(m_files))
            ::unlinkat(m_fds.last(), file.constData(), 0);
        for (qsizetype i = m_names.size() - 1; i >= 0; --i) {
            ::close(m_fds.at(i + 1));
            ::unlinkat(m_fds.at(i), m_names.at(i).constData(), AT_REMOVEDIR);
        }
        ::close(m_fds.first());
    }
    QString path() const { return QFile::decodeName(m_path); }
    // A file whose whole path is `length` bytes; its path.
    QString file(int length) {
        QByteArray name(length - m_path.size() - 1 - 4, 'f');
        name += ".mp3";
        const int fd = ::openat(m_fds.last(), name.constData(), O_CREAT | O_WRONLY, 0644);
        ::close(fd);
        m_files.append(name);
        return QFile::decodeName(m_path + '/' + name);
    }

private:
    QList<int> m_fds;
    QList<QByteArray> m_names;
    QList<QByteArray> m_files;
    QByteArray m_path;
};

enum class Command { Rebuild, AddAllMp3FilesInFolder, DropOnFilesList };
} // namespace
Q_DECLARE_METATYPE(Command)

class PathsBeyondTheFileSystemTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_config.clear(); }

    void aPathHoldingNulIsMissingToEveryTest() {
        TempTree tree;
        QVERIFY(tree.file(QStringLiteral("top/sub/song.mp3")));
        // Cut at the NUL, each of these names something that exists.
        const QString folder = tree.path("top") + Nul + QStringLiteral("/x/");
        const QString file = tree.path("top/sub/song.mp3") + Nul + QStringLiteral("more");
        QVERIFY(!fileExists(file));
        QVERIFY(!fileExists(folder));
        QVERIFY(!isFolder(folder));
        QVERIFY(!canOpenFile(file));
        for (const QString& path : {folder, file}) {
            try {
                fileAttributes(path);
                QFAIL("attributes of a path holding NUL");
            } catch (const FileSystemFailure& failure) {
                QVERIFY(failure.isPathNotFound());
            }
        }
        QVERIFY_THROWS_EXCEPTION(FileSystemFailure, listFilesInFolder(folder, "*.*"));
        QVERIFY_THROWS_EXCEPTION(FileSystemFailure, listSubFolders(folder));

        ScriptedPlatform platform;
        HangGuard guard;
        QStringList workList{folder};
        walkSubFolders(workList, true, platform);
        QCOMPARE(workList, QStringList{folder});
        QVERIFY(platform.messages.isEmpty());
    }

    // The damaged value of the reproduction: a folders entry holding NUL, restored at start-up,
    // resolved without hanging, and saved back as it was.
    void aNulEntryIsKeptAndNeverWalked() {
        TempTree tree;
        // Two sub-folders: a walk that takes "top" for each of them lists twice as many
        // folders at every level.
        QVERIFY(tree.file(QStringLiteral("top/a/song.mp3")));
        QVERIFY(tree.file(QStringLiteral("top/b/song.mp3")));
        QVERIFY(tree.file(QStringLiteral("loose/one.mp3")));
        const QString nulFolder = tree.path("top") + Nul + QStringLiteral("/");
        const QString nulFile = tree.path("loose/one.mp3") + Nul;
        const QString folders = nulFolder + u';' + tree.path("loose/") + u';';
        const QString files = nulFile + FileSeparator + tree.path("loose/one.mp3") + FileSeparator;
        {
            SettingsStore settings;
            settings.write(QStringLiteral("ListView3"), folders);
            settings.write(QStringLiteral("Files"), files);
            settings.write(QStringLiteral("Snapshot"), QStringLiteral("kept"));
        }

        ScriptedPlatform platform;
        MainWindowState state;
        SettingsStore settings;
        HangGuard guard;
        StartUp startUp(state, platform, settings);
        startUp.setHomePageDraw([] { return 50; });
        ErrorTrap trap(platform, QStringLiteral("start-up "));
        startUp.run(trap);
        QTRY_VERIFY(!rebuildUnderWay()); // the first rebuild runs from the event loop
        QVERIFY2(platform.messages.isEmpty(), qPrintable(platform.messages.value(0).text));
        // A missing file is dropped at start-up; folders are restored untested.
        QCOMPARE(state.files.texts(), QStringList{tree.path("loose/one.mp3")});
        QCOMPARE(state.folders.texts(), (QStringList{nulFolder, tree.path("loose/")}));
        QCOMPARE(state.resolved.texts(), QStringList{tree.path("loose/one.mp3")});
        QCOMPARE(state.repeatedListings.size(), 1);

        closeProgram(state, platform, settings, [] {});
        resumeWorkAfterEnd();
        QCOMPARE(SettingsStore().read(QStringLiteral("ListView3")), folders);
    }

    void aFileWhosePathReachesTheLimitIsLeftOut_data() {
        QTest::addColumn<Command>("command");
        QTest::newRow("rebuild") << Command::Rebuild;
        QTest::newRow("Add All MP3 File(s) In Folder") << Command::AddAllMp3FilesInFolder;
        QTest::newRow("drop on the files list") << Command::DropOnFilesList;
    }

    void aFileWhosePathReachesTheLimitIsLeftOut() {
        QFETCH(Command, command);
        TempTree tree;
        QVERIFY(tree.file(QStringLiteral("top/short.mp3")));
        DeepFolder deep(tree.path("top"), PATH_MAX - 100);
        const QString longest = deep.file(PATH_MAX - 1); // the longest path an open accepts
        const QString tooLong = deep.file(PATH_MAX);
        const QString longer = deep.file(PATH_MAX + 1);
        const QStringList kept{tree.path("top/short.mp3"), longest};
        QVERIFY(canOpenFile(longest));

        ScriptedPlatform platform;
        MainWindowState state;
        SettingsStore settings;
        switch (command) {
        case Command::Rebuild:
            state.folders.append(tree.path("top/"));
            rebuildResolvedList(state, platform);
            break;
        case Command::AddAllMp3FilesInFolder:
            platform.folderAnswers.enqueue(tree.path("top"));
            addAllMp3FilesInFolder(state, platform, settings);
            QCOMPARE(state.files.texts(), kept);
            break;
        case Command::DropOnFilesList:
            dropOnFilesList(state, platform, {tree.path("top")});
            QCOMPARE(state.files.texts(), kept);
            break;
        }
        QVERIFY2(platform.messages.isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(state.resolved.texts(), kept);
        // The walk of the folders list names what it left out.
        const QList<UnusablePath> leftOut{
            {QFile::encodeName(tooLong), UnusablePath::Reason::PathTooLong},
            {QFile::encodeName(longer), UnusablePath::Reason::PathTooLong}};
        QCOMPARE(state.leftOutPaths, command == Command::Rebuild ? leftOut : QList<UnusablePath>{});
    }

private:
    TemporaryConfigHome m_config;
};

QTEST_MAIN(PathsBeyondTheFileSystemTest)
#include "test_paths_beyond_the_file_system.moc"
