// "Save Time As Text File": the dialog, the overwrite question, the bytes written, and the
// failures that must leave an existing file alone.
#include "base/ApplicationTitle.h"
#include "base/MainWindowState.h"
#include "export/SaveTimeCommand.h"
#include "support/ScriptedPlatform.h"
#include "support/TestFiles.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
// The total text as the box shows it, without a final line end; the saved file adds one "\n".
const QString ThreeLines = QStringLiteral("Total music collection time for 2 songs is:\n"
                                          "0:00:05.000\n(5 seconds)");
// Longer than the new content and with "\r\n" ends, so a save that overwrote only the start of the
// file would leave its tail visible in the comparisons.
const QByteArray OldContent = QByteArrayLiteral("an older result\r\nthat is longer than the new "
                                                "one, so a partial overwrite would show\r\n");

// An unreadable or missing file gives a marker instead of empty bytes, so it cannot match an
// expected empty content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// Records every pointer the command sets.
struct PointerLog {
    // Each pointer change the state signals is appended in order. The state is also the
    // connection's context, so the connection ends when the state is destroyed.
    explicit PointerLog(MainWindowState& state) {
        QObject::connect(&state, &MainWindowState::pointerChanged, &state,
                         [this](WindowPointer pointer) { changes.append(pointer); });
    }
    QList<WindowPointer> changes;
};

const QFileDevice::Permissions ReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
const QFileDevice::Permissions ReadAndSearch =
    ReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
const QFileDevice::Permissions AnyoneWrites =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// The pointer sequence of a save that got as far as writing: hourglass while busy, then back to
// default, whether the write succeeded or failed.
const QList<WindowPointer> BusyThenDefault{WindowPointer::Hourglass, WindowPointer::Default};

// ThreeLines followed by the single line end the save adds.
const QByteArray NewContent =
    QByteArrayLiteral("Total music collection time for 2 songs is:\n0:00:05.000\n(5 seconds)\n");

// The user and group id these tests use for "nobody".
constexpr uid_t Nobody = 65534;

// lstat describes a symbolic link itself rather than what it points to. If the call fails, the
// status stays zero-filled.
struct stat statusOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Hidden and system entries are listed too, so a leftover temporary file of any name would show.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden |
                                  QDir::System);
}

// Drops the effective user to "nobody" while it lives, so that a folder without write
// permission refuses this process even when the tests run as root.
class UnprivilegedScope {
public:
    // Only a root process drops its effective user. m_dropped records whether seteuid succeeded,
    // so the destructor switches back only then.
    UnprivilegedScope() {
        if (::geteuid() == 0)
            m_dropped = ::seteuid(65534) == 0;
    }
    ~UnprivilegedScope() {
        // Failing to return to root would leave the rest of the tests running as "nobody", so the
        // process stops.
        if (m_dropped && ::seteuid(0) != 0)
            qFatal("could not return to the original user");
    }
    // True whenever the process is not root, whether it never was or the drop succeeded. False
    // means the drop was needed but failed.
    bool denied() const { return ::geteuid() != 0; }

private:
    bool m_dropped = false;
};

// Limits the size of any file this process writes, so that writing the new content fails
// halfway, as on a full disk; the signal the kernel would send is ignored so write() fails.
class FileSizeLimitScope {
public:
    // Saves the current limit and the SIGXFSZ handler first, so the destructor can put both back.
    // Only the soft limit is lowered; the hard limit stays as it was, so the soft one can be
    // raised again.
    explicit FileSizeLimitScope(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // With the signal ignored, a write past the limit fails with EFBIG instead of ending the
        // test process.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimitScope() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
} // namespace

class SaveTimeTest : public QObject {
    Q_OBJECT
private slots:
    // A fresh, empty folder for every test and row.
    void init() {
        // A fresh temporary folder for each test and data row; m_folder points at its path.
        m_temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temporary->isValid());
        m_folder.setPath(m_temporary->path());
    }
    // Deleting the folder removes everything the test made. Tests that take write permission away
    // give it back before this runs.
    void cleanup() { m_temporary.reset(); }

    void dialogIsSetUpForATextFileWithoutOverwriteQuestion() {
        ScriptedPlatform platform;
        MainWindowState state;
        // No dialog answer is queued, so this only checks the request the command makes.
        saveTimeAsTextFile(state, platform);

        QCOMPARE(platform.saveDialogs.size(), 1);
        const FileDialogRequest& dialog = platform.saveDialogs.first();
        QCOMPARE(dialog.title, QStringLiteral("Save"));
        // "All Files" shows names without a dot too; its caption stays as written.
        QCOMPARE(dialog.filters,
                 (QList<FileFilter>{{"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*"}}));
        // The platform is not asked to confirm an overwrite, because the command asks on its own,
        // as existingFileIsAskedAbout shows.
        QVERIFY(!dialog.confirmOverwrite);
        QVERIFY(!dialog.multipleSelection);
        QVERIFY(dialog.startFolder.isEmpty());
    }

    void cancelWritesAndShowsNothing() {
        ScriptedPlatform platform;
        MainWindowState state;
        state.setTotalText(ThreeLines);
        PointerLog pointers(state);

        saveTimeAsTextFile(state, platform); // the scripted dialog answers "cancelled"

        QVERIFY(platform.messages.isEmpty());
        // A cancel does not even show the busy pointer.
        QVERIFY(pointers.changes.isEmpty());
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // The file gets the box's text plus one "\n", even for an empty box, under the name exactly as
    // typed, with no extension added. Text and file name are written as UTF-8.
    void newFileHoldsTheTextAndOneLineEnd_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty box") << QString() << "total.txt" << QByteArray("\n");
        QTest::newRow("three result lines")
            << ThreeLines << "total.txt"
            << QByteArray("Total music collection time for 2 songs is:\n0:00:05.000\n"
                          "(5 seconds)\n");
        QTest::newRow("name without extension kept as typed")
            << QStringLiteral("1:00") << "total" << QByteArray("1:00\n");
        QTest::newRow("UTF-8 text and name") << QStringLiteral("Zeit — ü") << "Summe ü.txt"
                                             << QByteArray("Zeit \xe2\x80\x94 \xc3\xbc\n");
    }
    void newFileHoldsTheTextAndOneLineEnd() {
        QFETCH(QString, total);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, expected);
        ScriptedPlatform platform;
        MainWindowState state;
        state.setTotalText(total);
        PointerLog pointers(state);
        const QString target = m_folder.filePath(fileName);
        platform.saveAnswers.enqueue(target);

        saveTimeAsTextFile(state, platform);

        QVERIFY(platform.messages.isEmpty()); // no question, no confirmation
        QCOMPARE(readAll(target), expected);
        // Nothing else is left beside it: no extension added, no temporary file.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{fileName});
        QCOMPARE(pointers.changes, BusyThenDefault);
        // After the save the state is no longer busy.
        QVERIFY(!state.isBusy());
    }

    // No leaves the old bytes and causes no pointer change, as nothing is written. Yes replaces
    // the whole file, so none of the longer old content remains.
    void existingFileIsAskedAbout_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QList<WindowPointer>>("pointerChanges");
        QTest::newRow("No keeps it") << MessageAnswer::No << OldContent << QList<WindowPointer>{};
        QTest::newRow("Yes replaces it whole")
            << MessageAnswer::Yes
            << QByteArray("Total music collection time for 2 songs is:\n"
                          "0:00:05.000\n(5 seconds)\n")
            << BusyThenDefault;
    }
    void existingFileIsAskedAbout() {
        QFETCH(MessageAnswer, answer);
        QFETCH(QByteArray, expected);
        QFETCH(QList<WindowPointer>, pointerChanges);
        const QString target = m_folder.filePath(QStringLiteral("total.txt"));
        QVERIFY(writeWholeFile(target, OldContent));
        ScriptedPlatform platform;
        platform.saveAnswers.enqueue(target);
        platform.messageAnswers.enqueue(answer);
        MainWindowState state;
        state.setTotalText(ThreeLines);
        PointerLog pointers(state);

        saveTimeAsTextFile(state, platform);

        QCOMPARE(platform.messages.size(), 1);
        const MessageRequest& question = platform.messages.first();
        // The question names the full chosen path, with a space before the question mark, under
        // the application's title.
        QCOMPARE(question.text, QStringLiteral("Are you sure you wish to overwrite ") + target +
                                    QStringLiteral(" ?"));
        QCOMPARE(question.title, applicationTitle());
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(question.icon, MessageIcon::None);
        QCOMPARE(readAll(target), expected);
        QCOMPARE(pointers.changes, pointerChanges);
    }

    // Targets no user can write, root included. The file cannot be opened (step 130), so the
    // write fails as well (step 134); the pointer comes back and nothing else is touched.
    void unwritableTargetIsReported_data() {
        // A path through a regular file fails with ENOTDIR, and a 300-character name fails with
        // ENAMETOOLONG. For an existing folder the reason text is not checked, so its cell is left
        // empty.
        QTest::addColumn<QString>("relativeTarget");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder replaced by a file")
            << "blocker/total.txt" << QString::fromLocal8Bit(strerror(ENOTDIR));
        QTest::newRow("name longer than the system allows")
            << QString(300, u'n') << QString::fromLocal8Bit(strerror(ENAMETOOLONG));
        QTest::newRow("an existing folder") << "folder" << QString();
    }
    void unwritableTargetIsReported() {
        QFETCH(QString, relativeTarget);
        QFETCH(QString, reason);
        // "blocker" is the regular file the first row tries to use as a folder, and "folder" is
        // the existing folder the last row targets; both are made for each row.
        QVERIFY(writeWholeFile(m_folder.filePath(QStringLiteral("blocker")), OldContent));
        QVERIFY(m_folder.mkdir(QStringLiteral("folder")));
        ScriptedPlatform platform;
        platform.saveAnswers.enqueue(m_folder.filePath(relativeTarget));
        MainWindowState state;
        state.setTotalText(ThreeLines);
        PointerLog pointers(state);

        saveTimeAsTextFile(state, platform);

        const QList<MessageRequest> boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 2);
        // Each failure gets its own box, in the order of the steps.
        QVERIFY2(boxes[0].text.contains(QStringLiteral("PushButton6_Click at line 130\n")),
                 qPrintable(boxes[0].text));
        QVERIFY2(boxes[1].text.contains(QStringLiteral("PushButton6_Click at line 134\n")),
                 qPrintable(boxes[1].text));
        if (!reason.isEmpty())
            QVERIFY2(boxes[0].text.startsWith(reason + u'\n'), qPrintable(boxes[0].text));
        QCOMPARE(pointers.changes, BusyThenDefault);
        // The file standing in the path is unchanged, and no new entry appears, either in the
        // folder or inside "folder".
        QCOMPARE(readAll(m_folder.filePath(QStringLiteral("blocker"))), OldContent);
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 (QStringList{"blocker", "folder"}));
        QVERIFY(QDir(m_folder.filePath(QStringLiteral("folder"))).isEmpty());
    }

    // A read-only file in a writable folder: replacing it through its folder would work, but
    // the file is not overwritten. The save runs as a user who may not write it ("nobody" when
    // the tests run as root).
    void writeProtectedFileKeepsItsText() {
        const QFileDevice::Permissions folderPermissions = ReadAndSearch | AnyoneWrites;
        const QFileDevice::Permissions filePermissions = ReadOnly;
        // The outer folder gets read and search for everyone, so the dropped user can reach the
        // inner one; only its owner may write it.
        QVERIFY(QFile::setPermissions(m_folder.path(), ReadAndSearch | QFileDevice::WriteOwner));
        const QString folder = m_folder.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        const QString target = folder + QStringLiteral("/total.txt");
        QVERIFY(writeWholeFile(target, OldContent));
        QVERIFY(QFile::setPermissions(target, filePermissions));
        // The inner folder is writable by anyone, so a save by replacement would succeed there;
        // only writing the read-only file itself is refused.
        QVERIFY(QFile::setPermissions(folder, folderPermissions));
        ScriptedPlatform platform;
        platform.saveAnswers.enqueue(target);
        platform.messageAnswers.enqueue(MessageAnswer::Yes);
        MainWindowState state;
        state.setTotalText(ThreeLines);
        PointerLog pointers(state);

        {
            UnprivilegedScope unprivileged;
            // Skips when the process is still root after trying to drop, since root would be
            // allowed to write the file.
            if (!unprivileged.denied())
                QSKIP("cannot run the save as a user without write permission");
            saveTimeAsTextFile(state, platform);
        }
        // Back as the original user, owner write is given back to the folder so that cleanup can
        // delete it.
        QFile::setPermissions(folder, folderPermissions | QFileDevice::WriteOwner);

        QCOMPARE(platform.plainMessageTexts().size(), 1); // the overwrite question only
        const QList<MessageRequest> boxes = platform.errorBoxes();
        QVERIFY(!boxes.isEmpty());
        // The first box starts with the EACCES text and names step 130, where the file is opened.
        const QString expected = QString::fromLocal8Bit(strerror(EACCES)) +
                                 QStringLiteral("\nin Tessivo2021/08/31.Form1.PushButton6_Click "
                                                "at line 130\n");
        QVERIFY2(boxes.first().text.startsWith(expected), qPrintable(boxes.first().text));
        // The old bytes survive, and nothing, hidden files included, was left beside the file.
        QCOMPARE(readAll(target), OldContent);
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{"total.txt"});
        QCOMPARE(pointers.changes, BusyThenDefault);
    }

    // Saves ThreeLines as the user agrees to overwrite, and expects no failure.
    void saveOverExistingFile(const QString& name, bool asked = true) {
        ScriptedPlatform platform;
        platform.saveAnswers.enqueue(name);
        platform.messageAnswers.enqueue(MessageAnswer::Yes);
        MainWindowState state;
        state.setTotalText(ThreeLines);
        PointerLog pointers(state);

        saveTimeAsTextFile(state, platform);

        QCOMPARE(platform.errorBoxes().size(), 0);
        QCOMPARE(platform.plainMessageTexts().size(), asked ? 1 : 0); // the overwrite question
        QCOMPARE(pointers.changes, BusyThenDefault);
    }

    // The folder refuses the user who saves ("nobody" when the tests run as root, who owns the
    // file then), but the file is theirs to write: it is written in place, as the same file.
    void writableFileInUnwritableFolderIsWrittenInPlace() {
        QVERIFY(QFile::setPermissions(m_folder.path(), ReadAndSearch | QFileDevice::WriteOwner));
        const QString folder = m_folder.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        const QString target = folder + QStringLiteral("/total.txt");
        QVERIFY(writeWholeFile(target, OldContent));
        // As root, the file is handed to Nobody, the user the save then runs as, so that user may
        // write the file but not the folder.
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(target).constData(), Nobody, ::getegid()), 0);
        // With no write permission on the folder, no new file can be made there, so the save can
        // only write the existing one.
        QVERIFY(QFile::setPermissions(folder, ReadAndSearch));
        // The inode before the save; the same inode afterwards shows that the file was written in
        // place, not replaced.
        const ino_t inode = statusOf(target).st_ino;

        {
            UnprivilegedScope unprivileged;
            if (!unprivileged.denied())
                QSKIP("cannot run the save as a user without write permission on the folder");
            saveOverExistingFile(target);
        }
        QFile::setPermissions(folder, ReadAndSearch | QFileDevice::WriteOwner);
        // A failure inside the helper is already recorded, so the test stops here rather than
        // checking a file the save did not write.
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(readAll(target), NewContent);
        QCOMPARE(statusOf(target).st_ino, inode);
        QCOMPARE(namesIn(folder), QStringList{"total.txt"});
    }

    // Two names for one file: both must show the new text and still share one inode with a link
    // count of 2, and no third name may appear.
    void everyHardLinkSeesTheNewText() {
        const QString target = m_folder.filePath(QStringLiteral("total.txt"));
        const QString other = m_folder.filePath(QStringLiteral("copy for the mail"));
        QVERIFY(writeWholeFile(target, OldContent));
        QCOMPARE(
            ::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);

        saveOverExistingFile(target);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(readAll(target), NewContent);
        QCOMPARE(readAll(other), NewContent);
        QCOMPARE(statusOf(target).st_ino, statusOf(other).st_ino);
        QCOMPARE(statusOf(target).st_nlink, nlink_t(2));
        QCOMPARE(namesIn(m_folder.path()), (QStringList{"copy for the mail", "total.txt"}));
    }

    // The link stays a link, pointing where it did, and its target gets the text; a link to a
    // link is followed to the end, and a link to a file not made yet makes it (unasked).
    void symbolicLinkIsWrittenThrough_data() {
        QTest::addColumn<QStringList>("chain"); // the names the save follows, the file last
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("link to a file") << QStringList{"total.txt", "results/total.txt"} << true;
        QTest::newRow("link to a link")
            << QStringList{"total.txt", "latest.txt", "results/total.txt"} << true;
        QTest::newRow("link to no file yet")
            << QStringList{"total.txt", "results/total.txt"} << false;
    }
    void symbolicLinkIsWrittenThrough() {
        QFETCH(QStringList, chain);
        QFETCH(bool, fileExists);
        QVERIFY(m_folder.mkdir(QStringLiteral("results")));
        const QString file = m_folder.filePath(chain.last());
        if (fileExists)
            QVERIFY(writeWholeFile(file, OldContent));
        // Each name in the chain becomes a relative link to the next one; in the second row,
        // "total.txt" leads to "latest.txt", which leads to "results/total.txt".
        for (qsizetype i = 0; i + 1 < chain.size(); ++i)
            QVERIFY(QFile::link(chain[i + 1], m_folder.filePath(chain[i]))); // relative links
        // For the row without a file, statusOf fails and gives 0, so the inode is compared only
        // when the file existed.
        const ino_t inode = statusOf(file).st_ino;

        // The overwrite question is expected only when the file at the end of the chain exists; a
        // link to no file yet is written without one.
        saveOverExistingFile(m_folder.filePath(chain.first()), fileExists);
        if (QTest::currentTestFailed())
            return;

        for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
            QVERIFY(S_ISLNK(statusOf(m_folder.filePath(chain[i])).st_mode));
            // symLinkTarget gives an absolute path, so it is compared with the next name joined to
            // the folder.
            QCOMPARE(QFile::symLinkTarget(m_folder.filePath(chain[i])),
                     m_folder.filePath(chain[i + 1]));
        }
        QCOMPARE(readAll(file), NewContent);
        if (fileExists)
            QCOMPARE(statusOf(file).st_ino, inode);
        QCOMPARE(namesIn(m_folder.filePath(QStringLiteral("results"))), QStringList{"total.txt"});
        // The top folder holds the links and "results". For the link-to-a-link row, that is
        // total.txt, latest.txt and results: three entries, the chain's size.
        QCOMPARE(namesIn(m_folder.path()).size(), chain.size()); // no temporary file left
    }

    // A replacement would belong to the user who saves; the file keeps its owner and group.
    void anotherUsersFileKeepsItsOwner() {
        if (::geteuid() != 0)
            QSKIP("only root can give a test file to another user");
        const QString target = m_folder.filePath(QStringLiteral("total.txt"));
        QVERIFY(writeWholeFile(target, OldContent));
        // Both owner and group go to Nobody. Since the save runs as root, a replacement file would
        // belong to root instead.
        QCOMPARE(::chown(QFile::encodeName(target).constData(), Nobody, Nobody), 0);

        saveOverExistingFile(target);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(readAll(target), NewContent);
        QCOMPARE(statusOf(target).st_uid, Nobody);
        QCOMPARE(statusOf(target).st_gid, gid_t(Nobody));
    }

    // In place there is no old file to fall back on: a write cut short is reported, and the
    // text that was not overwritten is still there.
    void shortWriteInPlaceIsReported() {
        const QString target = m_folder.filePath(QStringLiteral("total.txt"));
        const QString other = m_folder.filePath(QStringLiteral("other name"));
        QVERIFY(writeWholeFile(target, OldContent));
        // The hard link makes the save write in place, and reading through "other name" shows what
        // that inode ends up holding.
        QCOMPARE(
            ::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
        ScriptedPlatform platform;
        platform.saveAnswers.enqueue(target);
        platform.messageAnswers.enqueue(MessageAnswer::Yes);
        MainWindowState state;
        state.setTotalText(ThreeLines);
        PointerLog pointers(state);

        {
            FileSizeLimitScope limit(8); // the file may hold 8 bytes
            saveTimeAsTextFile(state, platform);
        }

        const QList<MessageRequest> boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        // Exactly one box, starting with the EFBIG text and naming step 134, the write.
        const QString expected = QString::fromLocal8Bit(strerror(EFBIG)) +
                                 QStringLiteral("\nin Tessivo2021/08/31.Form1.PushButton6_Click "
                                                "at line 134\n");
        QVERIFY2(boxes.first().text.startsWith(expected), qPrintable(boxes.first().text));
        // The first 8 bytes are new and the rest is old. The file starts with "Total mu" and
        // continues with the old text from its ninth byte on.
        QCOMPARE(readAll(other), NewContent.left(8) + OldContent.mid(8));
        QCOMPARE(pointers.changes, BusyThenDefault);
    }

    // Without other links to keep, the same cut-short write leaves the old file as it was: no
    // partial content and no leftover file, hidden ones included.
    void failedWriteKeepsTheOldFile() {
        const QString target = m_folder.filePath(QStringLiteral("total.txt"));
        QVERIFY(writeWholeFile(target, OldContent));
        ScriptedPlatform platform;
        platform.saveAnswers.enqueue(target);
        platform.messageAnswers.enqueue(MessageAnswer::Yes);
        MainWindowState state;
        state.setTotalText(ThreeLines);
        PointerLog pointers(state);

        {
            FileSizeLimitScope limit(8); // the new content is longer than this
            saveTimeAsTextFile(state, platform);
        }

        const QList<MessageRequest> boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().text.startsWith(QString::fromLocal8Bit(strerror(EFBIG))),
                 qPrintable(boxes.first().text));
        QCOMPARE(readAll(target), OldContent);
        QCOMPARE(
            QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList{"total.txt"});
        QCOMPARE(pointers.changes, BusyThenDefault);
    }

    // The window's save button runs the same command on the state's total text, so "one\ntwo" is
    // saved with one final "\n".
    void buttonSavesWhatTheTotalBoxShows() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        const QString target = m_folder.filePath(QStringLiteral("total.txt"));
        platform.saveAnswers.enqueue(target);
        state.setTotalText(QStringLiteral("one\ntwo"));

        window.saveTimeButton->click();

        QCOMPARE(platform.saveDialogs.size(), 1);
        QCOMPARE(readAll(target), QByteArray("one\ntwo\n"));
    }

private:
    // Held by pointer so that cleanup can delete the folder between tests and init can make a new
    // one.
    std::unique_ptr<QTemporaryDir> m_temporary;
    QDir m_folder;
};

QTEST_MAIN(SaveTimeTest)
#include "test_save_time.moc"
