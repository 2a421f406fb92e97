// The user's private folder: the session's runtime folder when it is private, else a folder of
// the user's own in the temporary folder that no name someone else took can keep from being had.
#include "base/ErrorTrap.h"
#include "base/UserPrivateFolder.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
// Used as an owner other than the test user; giving files to it needs root.
constexpr uid_t Nobody = 65534;

// lstat describes a link itself rather than its target. A path that cannot be read gives 0, a mode
// no existing entry has.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Like modeOf, this does not follow links, and it gives 0 when the path cannot be read.
uid_t ownerOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : 0;
}

// The start of every name the user's folders in the temporary folder are given, built from the
// effective user id.
QString prefix() {
    return QStringLiteral("sundrask-%1-").arg(::geteuid());
}

// What a folder holds, links and all, without following them.
QStringList entriesOf(const QString& folder) {
    // Hidden and system entries are included, so dangling links show up too. The list is sorted so
    // that comparisons do not depend on the order on disk.
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    entries.sort();
    return entries;
}
} // namespace

class UserPrivateFolderTest : public QObject {
    Q_OBJECT
private slots:
    // Every test starts with an empty temp and a private runtime folder. TEMP points into the
    // tree, and TMPDIR and XDG_RUNTIME_DIR are cleared so the real session's values cannot leak
    // in.
    void init() {
        QVERIFY(m_tree.isValid());
        QVERIFY(m_tree.folder("temp") && m_tree.folder("runtime"));
        QVERIFY(m_tree.chmod("runtime", 0700));
        qputenv("TEMP", QFile::encodeName(m_tree.path("temp")));
        qunsetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // The tree outlives each test, so what a test made is removed here. A link is removed as a
    // link, because removeRecursively on it would empty the folder it points to.
    void cleanup() {
        for (const char* name : {"runtime", "elsewhere", "temp"}) {
            const QString path = m_tree.path(QLatin1String(name));
            if (QFileInfo(path).isSymLink())
                QVERIFY(QFile::remove(path));
            else if (QFileInfo::exists(path))
                QVERIFY(QDir(path).removeRecursively());
        }
    }

    // TEMP wins, with trailing slashes dropped. An empty TEMP falls through to TMPDIR, neither
    // gives /tmp, and a relative value is taken from the current folder.
    void temporaryFolderComesFromTheEnvironment() {
        const QString temp = m_tree.path("temp");
        qputenv("TEMP", QFile::encodeName(temp + "//"));
        QCOMPARE(temporaryFolder(), temp);
        qputenv("TEMP", "");
        qputenv("TMPDIR", QFile::encodeName(temp));
        QCOMPARE(temporaryFolder(), temp);
        qunsetenv("TEMP");
        qunsetenv("TMPDIR");
        QCOMPARE(temporaryFolder(), QStringLiteral("/tmp"));
        qputenv("TEMP", "relative");
        QCOMPARE(temporaryFolder(), QDir::currentPath() + QStringLiteral("/relative"));
    }

    // With a umask of 0, a folder left to the umask would come out open to others, so an exact
    // 0700 shows the mode is set explicitly. A trailing slash on XDG_RUNTIME_DIR still gives
    // runtime/sundrask, and nothing is made in temp.
    void privateRuntimeFolderIsUsed() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_tree.path("runtime/")));
        const mode_t oldMask = ::umask(0);
        const QString folder = userPrivateFolder();
        ::umask(oldMask);
        QCOMPARE(folder, m_tree.path("runtime/sundrask"));
        QCOMPARE(modeOf(folder), mode_t(S_IFDIR | 0700));
        QCOMPARE(userPrivateFolder(), folder); // found again as it is
        QCOMPARE(entriesOf(m_tree.path("temp")), QStringList{});
    }

    // A runtime folder that is not private, or a "sundrask" in it that is not, is passed over
    // for a folder in the temporary folder, and left as it was.
    void runtimeFolderThatIsNotPrivateIsPassedOver_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unset") << "unset";
        QTest::newRow("relative") << "relative";
        QTest::newRow("missing") << "missing";
        QTest::newRow("open to others") << "open";
        QTest::newRow("a link to a private folder") << "link";
        QTest::newRow("someone else's") << "foreign";
        QTest::newRow("its sub-folder is a file") << "file inside";
        QTest::newRow("its sub-folder is open to others") << "open inside";
        QTest::newRow("its sub-folder is a link") << "link inside";
    }

    // Each kind spoils the runtime folder in one way. "unset" keeps the variable cleared by init,
    // and "foreign" needs root to change the owner, so it is skipped otherwise.
    void runtimeFolderThatIsNotPrivateIsPassedOver() {
        QFETCH(QString, kind);
        QString runtime = m_tree.path("runtime");
        if (kind == "relative") {
            runtime = "runtime";
        } else if (kind == "missing") {
            runtime = m_tree.path("no such folder");
        } else if (kind == "open") {
            QVERIFY(m_tree.chmod("runtime", 0755));
        } else if (kind == "link") {
            QVERIFY(QDir(runtime).removeRecursively());
            QVERIFY(m_tree.folder("elsewhere") && m_tree.chmod("elsewhere", 0700));
            QVERIFY(m_tree.link("runtime", m_tree.path("elsewhere")));
        } else if (kind == "foreign") {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QCOMPARE(::chown(QFile::encodeName(runtime).constData(), Nobody, Nobody), 0);
        } else if (kind == "file inside") {
            QVERIFY(m_tree.file("runtime/sundrask", "x"));
        } else if (kind == "open inside") {
            QVERIFY(m_tree.folder("runtime/sundrask") && m_tree.chmod("runtime/sundrask", 0755));
        } else if (kind == "link inside") {
            QVERIFY(m_tree.folder("elsewhere") && m_tree.chmod("elsewhere", 0700));
            QVERIFY(m_tree.link("runtime/sundrask", m_tree.path("elsewhere")));
        }
        if (kind != "unset")
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // These snapshots show afterwards that the runtime folder and any "sundrask" in it were
        // neither changed nor made. A missing "sundrask" reads as mode 0 both times.
        const QStringList before = entriesOf(m_tree.path("runtime"));
        const mode_t modeBefore = modeOf(m_tree.path("runtime/sundrask"));

        const QString folder = userPrivateFolder();
        // The fallback lies directly in temp and is the only user folder found there.
        QCOMPARE(QFileInfo(folder).path(), m_tree.path("temp"));
        QCOMPARE(userFoldersInTemporaryFolder(), QStringList{folder});
        QCOMPARE(entriesOf(m_tree.path("runtime")), before);
        QCOMPARE(modeOf(m_tree.path("runtime/sundrask")), modeBefore);
    }

    // The folder in the temporary folder is made with mkdtemp, private, and found again by
    // later starts; a name someone else took there, or anything else of a name like it, is
    // passed over and left alone.
    void namesTakenInTheTemporaryFolderArePassedOver() {
        const QString temp = m_tree.path("temp");
        const QString uid = QString::number(::geteuid());
        QVERIFY(m_tree.folder("elsewhere") && m_tree.chmod("elsewhere", 0700));
        // Each planted name is close to a user folder but must be passed over: one lacks the part
        // after the dash, one is a link, one a file, one is open to others, and one has a
        // five-character suffix where six are made.
        QStringList planted{"sundrask-" + uid, prefix() + "link00", prefix() + "file00",
                            prefix() + "open00", prefix() + "short"};
        QVERIFY(m_tree.folder("temp/" + planted.at(0)));
        QVERIFY(m_tree.link("temp/" + planted.at(1), m_tree.path("elsewhere")));
        QVERIFY(m_tree.file("temp/" + planted.at(2)));
        QVERIFY(m_tree.folder("temp/" + planted.at(3)) &&
                m_tree.chmod("temp/" + planted.at(3), 0755));
        QVERIFY(m_tree.folder("temp/" + planted.at(4)) &&
                m_tree.chmod("temp/" + planted.at(4), 0700));
        // Only root can make entries owned by another user. These two have exactly the right form,
        // and lchown changes the link itself, not its target.
        if (::geteuid() == 0) {
            // Made by another user exactly as the user's own would be.
            planted << prefix() + "AAAAAA" << prefix() + "BBBBBB";
            QVERIFY(m_tree.folder("temp/" + planted.at(5)) &&
                    m_tree.chmod("temp/" + planted.at(5), 0700));
            QVERIFY(m_tree.link("temp/" + planted.at(6), m_tree.path("elsewhere")));
            for (const QString& name : {planted.at(0), planted.at(5), planted.at(6)})
                QCOMPARE(
                    ::lchown(QFile::encodeName(temp + u'/' + name).constData(), Nobody, Nobody), 0);
        }
        planted.sort();
        // None of the planted entries counts as the user's.
        QCOMPARE(userFoldersInTemporaryFolder(), QStringList{});

        // 0277 would strip the owner's write and search bits, so a 0700 result shows the mode does
        // not come from the umask.
        const mode_t oldMask = ::umask(0277); // a mask that would leave the user locked out
        const QString folder = userPrivateFolder();
        ::umask(oldMask);
        // The name must be the prefix followed by exactly six characters other than a slash, as
        // made from the template's XXXXXX.
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(temp + u'/' + prefix()) +
                                    "[^/]{6}$")
                     .match(folder)
                     .hasMatch(),
                 qPrintable(folder));
        QCOMPARE(modeOf(folder), mode_t(S_IFDIR | 0700));
        QCOMPARE(ownerOf(folder), ::geteuid());
        QStringList expected = planted;
        expected << QFileInfo(folder).fileName();
        expected.sort();
        // Temp holds the planted entries plus the new folder, so nothing was removed or replaced.
        QCOMPARE(entriesOf(temp), expected);
        QCOMPARE(entriesOf(m_tree.path("elsewhere")), QStringList{}); // no link was followed

        // A later start finds the same folder.
        QCOMPARE(userFoldersInTemporaryFolder(), QStringList{folder});
        QCOMPARE(userPrivateFolder(), folder);
        QCOMPARE(entriesOf(temp), expected);
    }

    // Two starts that each made one at the same moment go on with the same one.
    void theFirstOfSeveralFoldersIsUsed() {
        // Both are valid user folders. "Mmmmmm" sorts before "zzzzzz" in byte order, so it is the
        // one used, and the listing returns both in that order.
        QVERIFY(m_tree.folder("temp/" + prefix() + "zzzzzz") &&
                m_tree.chmod("temp/" + prefix() + "zzzzzz", 0700));
        QVERIFY(m_tree.folder("temp/" + prefix() + "Mmmmmm") &&
                m_tree.chmod("temp/" + prefix() + "Mmmmmm", 0700));
        QCOMPARE(userPrivateFolder(), m_tree.path("temp/" + prefix() + "Mmmmmm"));
        QCOMPARE(userFoldersInTemporaryFolder(),
                 m_tree.paths({"temp/" + prefix() + "Mmmmmm", "temp/" + prefix() + "zzzzzz"}));
    }

    // A temporary folder that does not exist is not created; asking for the private folder throws
    // Failure.
    void noFolderInATemporaryFolderThatIsNotThere() {
        qputenv("TEMP", QFile::encodeName(m_tree.path("no such folder")));
        QVERIFY_THROWS_EXCEPTION(Failure, userPrivateFolder());
    }

private:
    // One tree serves every test; init and cleanup reset its temp, runtime and elsewhere entries
    // between tests.
    TempTree m_tree;
};

QTEST_GUILESS_MAIN(UserPrivateFolderTest)
#include "test_user_private_folder.moc"
