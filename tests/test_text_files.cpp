// The small file routines of a count.
#include "base/ErrorTrap.h"
#include "counting/batch/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
// Reads the whole file; when it cannot be opened it returns the marker "<missing>" instead of an
// empty array, so a check against expected content fails visibly and is never mistaken for an
// empty file.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the bytes exactly as given and truncates what was there. A failed open is recorded by
// QVERIFY, but it returns only from this helper, so the calling test goes on.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
} // namespace

class TextFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. The one temporary folder is shared by every test in this object, so
    // names such as rate.txt are reused, and writeRaw truncates them before each use.
    void init() { QVERIFY(m_folder.isValid()); }

    void firstLineEmptiesTheFileLaterLinesAppend() {
        const QString path = m_folder.filePath(QStringLiteral("soxbat.sh"));
        writeRaw(path, "stale line from an earlier count\n");
        writeTextFile(QStringLiteral("one\n"), path, 1);
        QCOMPARE(contentOf(path), QByteArray("one\n"));
        writeTextFile(QStringLiteral("two\n"), path, 2);
        writeTextFile(QStringLiteral("three"), path, 3);
        QCOMPARE(contentOf(path), QByteArray("one\ntwo\nthree"));
        writeTextFile(QStringLiteral("again"), path, 0);
        QCOMPARE(contentOf(path), QByteArray("again"));
    }

    // The parent folder "none" does not exist, so the write must throw Failure rather than create
    // the folder.
    void writeIntoMissingFolderFails() {
        QVERIFY_THROWS_EXCEPTION(
            Failure, writeTextFile(QStringLiteral("x"), m_folder.filePath("none/soxbat.sh"), 1));
    }

    // An empty file and a lone "\n" both read as one empty line, not as an empty list. A final
    // line end adds no extra empty line, CR LF ends are stripped, and bytes are decoded as UTF-8.
    void readsLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList{QString()};
        QTest::newRow("one line ended") << QByteArray("2.5\n") << QStringList{"2.5"};
        QTest::newRow("last line without end") << QByteArray("1\n2") << QStringList{"1", "2"};
        QTest::newRow("CR LF ends") << QByteArray("1\r\n2\r\n") << QStringList{"1", "2"};
        QTest::newRow("empty lines inside")
            << QByteArray("1\n\n\n2\n") << QStringList{"1", "", "", "2"};
        QTest::newRow("only a line end") << QByteArray("\n") << QStringList{QString()};
        QTest::newRow("UTF-8") << QByteArray("Åse\n") << QStringList{QStringLiteral("Åse")};
    }

    void readsLines() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        const QString path = m_folder.filePath(QStringLiteral("rate.txt"));
        writeRaw(path, content);
        QCOMPARE(readTextLines(path), lines);
    }

    // The failure's description is expected to carry the system's error text, not only the path.
    void readingMissingFileFails() {
        try {
            readTextLines(m_folder.filePath(QStringLiteral("missing.txt")));
            QFAIL("a missing file was read");
        } catch (const Failure& failure) {
            QVERIFY(failure.description().contains(QStringLiteral("No such file")));
        }
    }

    // The umask of 077 leaves every bit of the requested 0700 intact, so the check below sees
    // exactly the mode passed in. The literal is split after "\x7f" because the E and F that
    // follow are hex digits and would otherwise join the escape. The length 10 is given because
    // the bytes contain a NUL.
    void bytesGoIntoANewFileWithTheGivenMode() {
        const QString path = m_folder.filePath(QStringLiteral("sox"));
        const mode_t oldMask = ::umask(077);
        writeBytesToFile(QByteArray("\x7f"
                                    "ELF\0bytes",
                                    10),
                         path, 0700);
        ::umask(oldMask);
        QCOMPARE(contentOf(path), QByteArray("\x7f"
                                             "ELF\0bytes",
                                             10));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Masking with 07777 keeps only the permission bits and drops the file-type bits of
        // st_mode.
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        // Never over an existing file, and never through a link standing in its place.
        QVERIFY_THROWS_EXCEPTION(Failure, writeBytesToFile("x", path));
        const QString target = m_folder.filePath(QStringLiteral("target"));
        const QString link = m_folder.filePath(QStringLiteral("link"));
        // The link points at a target that does not exist yet. Writing through it would create the
        // target, and the check below proves no target was created.
        QVERIFY(QFile::link(target, link));
        QVERIFY_THROWS_EXCEPTION(Failure, writeBytesToFile("x", link));
        QVERIFY(!QFile::exists(target));
    }

    // Making the file read-only does not stop its removal, since on POSIX removal depends on the
    // folder's permissions. removeFile then stays silent for a path already gone and for a folder
    // it cannot remove.
    void removeFileNeverReports() {
        const QString path = m_folder.filePath(QStringLiteral("rate.txt"));
        writeRaw(path, "1\n");
        QFile::setPermissions(path, QFile::ReadOwner);
        removeFile(path);
        QVERIFY(!QFile::exists(path));
        removeFile(path);            // gone already
        removeFile(m_folder.path()); // a folder: cannot be removed this way, stays
        QVERIFY(QFile::exists(m_folder.path()));
    }

    // The name is everything after the last slash. A path ending in a slash gives an empty name,
    // and characters such as % pass through untouched.
    void fileNameIsTheTextAfterTheLastSlash_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("full path") << "/music/a/100%p.mp3"
                                   << "100%p.mp3";
        QTest::newRow("bare name") << "a.mp3"
                                   << "a.mp3";
        QTest::newRow("folder") << "/music/"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fileNameIsTheTextAfterTheLastSlash() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(fileNameOf(path), name);
    }

private:
    // Made once for the test object and removed with it when the object is destroyed.
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TextFilesTest)
#include "test_text_files.moc"
