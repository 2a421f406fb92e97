// The small file-system tests: listing a folder's files, attribute values, unsafe names and
// the existence tests that must never block.
#include "base/FileTests.h"
#include "collection/walk/FileAttributes.h"
#include "collection/walk/FileOnDisk.h"
#include "collection/walk/FileSystemFailure.h"
#include "collection/walk/ListFilesInFolder.h"
#include "collection/walk/UnsafeName.h"
#include "collection/walk/WildcardPattern.h"
#include "support/TempTree.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cerrno>

using namespace sundrask;

class FileTestsTest : public QObject {
    Q_OBJECT
private slots:
    void listingSortsIgnoringCaseAndKeepsOnlyOpenableFiles() {
        TempTree tree;
        QVERIFY(tree.isValid());
        QVERIFY(tree.file("m/b.mp3"));
        QVERIFY(tree.file("m/A.MP3"));
        QVERIFY(tree.file("m/c.Mp3"));
        QVERIFY(tree.file("m/.hidden.mp3"));
        QVERIFY(tree.file("m/~tilde.mp3"));
        QVERIFY(tree.file("m/notes.txt"));
        QVERIFY(tree.file("m/song.mp3.part"));
        QVERIFY(tree.folder("m/folder.mp3"));
        // Opening a FIFO for reading blocks until a writer appears, so the time check below
        // catches a listing that opens entries to test them.
        QVERIFY(tree.pipe("m/pipe.mp3"));
        QVERIFY(tree.socket("m/sock.mp3"));
        QVERIFY(tree.link("m/broken.mp3", tree.path("missing.mp3")));
        QVERIFY(tree.link("m/linked.mp3", tree.path("m/b.mp3")));
        QVERIFY(tree.link("m/device.mp3", "/dev/null"));
        QVERIFY(tree.fileRaw("m/bad\xff.mp3")); // not valid UTF-8

        QElapsedTimer clock;
        clock.start();
        // Only names matching the pattern that reach a regular file are kept, so the folder, pipe,
        // socket, broken link and link to /dev/null are dropped even though their names match.
        const QStringList names = listFilesInFolder(tree.path("m"), "*.mp3");
        QVERIFY2(clock.elapsed() < 5000, "listing must not wait on the pipe");
        // The sort ignores case, so "A.MP3" comes before "b.mp3", while "." and "~" fall before
        // and after the letters by their codes.
        QCOMPARE(names, (QStringList{".hidden.mp3", "A.MP3", "b.mp3", "c.Mp3", "linked.mp3",
                                     "~tilde.mp3"}));
        // The file whose name is not UTF-8 is named among those left out, by its bytes.
        const ListedFiles listed = listFilesInFolder(tree.path("m"), "*.mp3", false);
        // With the extra argument the result also carries leftOut, which holds the skipped entry
        // whose name is not UTF-8 as its raw encoded path with the NameNotUtf8 reason.
        QCOMPARE(listed.names, names);
        QCOMPARE(listed.leftOut,
                 (QList<UnusablePath>{{QFile::encodeName(tree.path("m/bad")) + "\xff.mp3",
                                       UnusablePath::Reason::NameNotUtf8}}));

        // Every file, with or without an extension; the folder and special files still not.
        QCOMPARE(listFilesInFolder(tree.path("m") + u'/', "*.*"),
                 (QStringList{".hidden.mp3", "A.MP3", "b.mp3", "c.Mp3", "linked.mp3", "notes.txt",
                              "song.mp3.part", "~tilde.mp3"}));
    }

    // A folder of many names is sorted in pieces, each file staying with its name.
    void aLargeFolderIsListedInNameOrderEachFileWithItsName() {
        TempTree tree;
        QStringList expected;
        // There are 700 names, each number padded to four digits so string order is numeric order,
        // and every third name begins with a capital T.
        for (int i = 0; i < 700; ++i) {
            // Numbered, so the order is plain; the case varies, so only a sort ignoring it
            // gives that order.
            const QString name = QStringLiteral("%1%2.mp3")
                                     .arg(QChar(i % 3 == 0 ? u'T' : u't'))
                                     .arg(i, 4, 10, QLatin1Char('0'));
            expected.append(name);
        }
        // Made in a shuffled order, so that the order found is the sort's.
        for (int i = 0; i < 700; ++i)
            QVERIFY(tree.file("m/" + expected.at(i * 347 % 700)));

        // Because 347 and 700 share no factor, i * 347 % 700 in the loop above creates each file
        // exactly once in a scattered order (0, 347, 694, 341, ...).
        QCOMPARE(listFilesInFolder(tree.path("m"), "*.mp3"), expected);
        const ListedFiles listed = listFilesOnDiskInFolder(tree.path("m"), "*.mp3");
        QCOMPARE(listed.names, expected);
        QCOMPARE(listed.files.size(), expected.size());
        // Each entry must equal what fileOnDisk reports for its own path, so a sort that moved
        // names without their files fails here.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(listed.files.at(i), fileOnDisk(tree.path("m/" + expected.at(i))));
    }

    // The file each listed name reaches, as the resolution tells songs apart: the same as a look
    // at the path gives, through links and hard links, in the names' sorted order.
    void listingTellsTheFileEachNameReaches() {
        TempTree tree;
        QVERIFY(tree.file("m/b.mp3"));
        QVERIFY(tree.file("m/A.MP3"));
        // A hard link shares b.mp3's file, so both names must resolve to the same file.
        QVERIFY(tree.hardLink("m/c.mp3", "m/b.mp3"));
        QVERIFY(tree.link("m/linked.mp3", tree.path("m/A.MP3")));
        QVERIFY(tree.file("other/elsewhere.mp3"));
        // A link that leads out of the listed folder still resolves to its target there.
        QVERIFY(tree.link("m/out.mp3", tree.path("other/elsewhere.mp3")));
        // The broken link reaches no file and the .jpg fails the pattern, so neither appears in
        // the names below.
        QVERIFY(tree.link("m/broken.mp3", tree.path("missing.mp3")));
        QVERIFY(tree.file("m/cover.jpg"));

        const ListedFiles listed = listFilesOnDiskInFolder(tree.path("m"), "*.mp3");
        const QStringList names{"A.MP3", "b.mp3", "c.mp3", "linked.mp3", "out.mp3"};
        QCOMPARE(listed.names, names);
        QCOMPARE(listFilesInFolder(tree.path("m"), "*.mp3"), names);
        QCOMPARE(listed.files.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Every listed name must resolve on its own, so a missing result fails the test
            // instead of two missing values comparing equal.
            const auto looked = fileOnDisk(tree.path("m/" + names.at(i)));
            QVERIFY(looked);
            QCOMPARE(listed.files.at(i), looked);
        }
        QCOMPARE(listed.files.at(1), listed.files.at(2)); // hard links: one file
        QCOMPARE(listed.files.at(0), listed.files.at(3)); // a link: the file it points to
        QCOMPARE(listed.files.at(4), fileOnDisk(tree.path("other/elsewhere.mp3")));
        // Different files must compare unequal, otherwise the equality checks above would prove
        // nothing.
        QVERIFY(listed.files.at(0) != listed.files.at(1));
    }

    void listingOfAFolderWithoutMatchesIsEmpty() {
        TempTree tree;
        QVERIFY(tree.file("m/cover.jpg"));
        QVERIFY(tree.folder("m/sub.mp3"));
        // A subfolder is not a file even when its name matches, so the result is an empty list and
        // not a failure.
        QVERIFY(listFilesInFolder(tree.path("m"), "*.mp3").isEmpty());
    }

    void listingFailureCarriesTheSystemError_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("errorNumber");
        // The failure keeps the system's error number: ENOENT for a missing path and ENOTDIR for a
        // file or pipe given as the folder.
        QTest::newRow("missing folder") << "missing" << ENOENT;
        QTest::newRow("a file, not a folder") << "plain.mp3" << ENOTDIR;
        QTest::newRow("a pipe, not a folder") << "pipe" << ENOTDIR;
    }
    void listingFailureCarriesTheSystemError() {
        QFETCH(QString, relative);
        QFETCH(int, errorNumber);
        TempTree tree;
        QVERIFY(tree.file("plain.mp3"));
        QVERIFY(tree.pipe("pipe"));
        try {
            listFilesInFolder(tree.path(relative), "*.mp3");
            QFAIL("listing should have failed");
        } catch (const FileSystemFailure& failure) {
            QCOMPARE(failure.errorNumber(), errorNumber);
            // isPathNotFound holds for both ENOENT and ENOTDIR, so a caller can treat either one
            // as a missing folder.
            QVERIFY(failure.isPathNotFound());
            QVERIFY(!failure.description().isEmpty());
        }
    }

    void wildcardMatching_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("plain") << "*.mp3"
                               << "a.mp3" << true;
        QTest::newRow("case ignored") << "*.mp3"
                                      << "A.MP3" << true;
        // Case is folded beyond ASCII, as in the Kelvin-sign row below.
        QTest::newRow("non-ASCII case ignored") << "*.mp3"
                                                << "ÄÖ.Mp3" << true;
        QTest::newRow("only the extension") << "*.mp3"
                                            << ".mp3" << true;
        // The text after the star must end the name, and the dot before the extension is required.
        QTest::newRow("extension must be last") << "*.mp3"
                                                << "a.mp3.txt" << false;
        QTest::newRow("dot required") << "*.mp3"
                                      << "amp3" << false;
        QTest::newRow("two dots") << "*.mp3"
                                  << "a.b.mp3" << true;
        // The literal ".mp3" needs four characters, so the three-character "mp3" cannot match.
        QTest::newRow("shorter than the extension") << "*.mp3"
                                                    << "mp3" << false;
        // U+212A KELVIN SIGN folds to "k", as the whole name folded would.
        QTest::newRow("a sign that folds to a letter")
            << "*.mk" << QStringLiteral("a.M\u212A") << true;
        // A character outside the BMP takes two UTF-16 units in a QString, and the star must
        // consume it like any other character.
        QTest::newRow("outside the BMP") << "*.mp3" << QStringLiteral("\U0001F3B5.mp3") << true;
        // "*.*" matches every name, including one that has no dot.
        QTest::newRow("star dot star, no dot") << "*.*"
                                               << "README" << true;
        QTest::newRow("question mark is one char") << "a?c.mp3"
                                                   << "abc.mp3" << true;
        QTest::newRow("question mark needs a char") << "a?c.mp3"
                                                    << "ac.mp3" << false;
        // The second star must try several lengths before ".mp3" lines up with the end of the
        // name.
        QTest::newRow("inner star backtracks") << "*b*.mp3"
                                               << "xbxbyy.mp3" << true;
    }
    void wildcardMatching() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(WildcardPattern(pattern).matches(name), matches);
    }

    void existenceTestsNeverBlockOrFail() {
        TempTree tree;
        QVERIFY(tree.file("a.mp3"));
        QVERIFY(tree.folder("folder"));
        QVERIFY(tree.pipe("pipe.mp3"));
        QVERIFY(tree.socket("sock.mp3"));
        QVERIFY(tree.link("broken.mp3", tree.path("gone.mp3")));

        struct Case {
            QString path;
            bool exists, folder, opens;
        };
        const QList<Case> cases{
            {tree.path("a.mp3"), true, false, true},
            {tree.path("folder"), true, true, false},
            {tree.path("pipe.mp3"), true, false, false},
            {tree.path("sock.mp3"), true, false, false},
            {tree.path("broken.mp3"), false, false, false},
            {tree.path("gone.mp3"), false, false, false},
            {"/dev/null", true, false, false},
            {QString(), false, false, false},
        };
        QElapsedTimer clock;
        clock.start();
        // canOpenFile is true only for the regular file here: the pipe, the socket and /dev/null
        // exist but do not open, and an empty path is false in every test.
        for (const Case& c : cases) {
            QVERIFY2(fileExists(c.path) == c.exists, qPrintable(c.path));
            QVERIFY2(isFolder(c.path) == c.folder, qPrintable(c.path));
            QVERIFY2(canOpenFile(c.path) == c.opens, qPrintable(c.path));
        }
        // One timer spans all the cases, so any test that opened the pipe and waited for a writer
        // fails here.
        QVERIFY2(clock.elapsed() < 5000, "no test may wait on a pipe");
    }

    void unsafeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unsafe");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("plain ASCII") << "Songs (2019) - Live!" << false;
        // Characters from 160 up, including the no-break space, count as safe.
        QTest::newRow("code 160 and up") << QString::fromUtf8("Caf\u00e9 \u00a0 \u266b") << false;
        QTest::newRow("tab") << "a\tb" << true;
        QTest::newRow("newline") << "a\nb" << true;
        // Codes 127 through 159 are unsafe, as the rows for 127, 150 and 159 show, and so are tab
        // and newline.
        QTest::newRow("code 127") << QString(QChar(127)) << true;
        QTest::newRow("code 150") << QStringLiteral("a") + QChar(150) << true;
        QTest::newRow("code 159") << QString(QChar(159)) << true;
        // A question mark is unsafe even though it is printable ASCII.
        QTest::newRow("question mark") << "what?" << true;
        // A name decoded from bytes that are not UTF-8 must also count as unsafe.
        QTest::newRow("undecodable bytes") << QFile::decodeName("bad\xff") << true;
    }
    void unsafeNames() {
        QFETCH(QString, name);
        QFETCH(bool, unsafe);
        QCOMPARE(hasUnsafeChars(name), unsafe);
    }

    void attributeValues_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("attributes");
        // A plain file gives 32; being read-only adds 1 (33), a leading dot adds 2 (34), and both
        // together add 3 (35).
        QTest::newRow("file") << "a.mp3" << 32;
        QTest::newRow("read-only file") << "ro.mp3" << 33;
        QTest::newRow("hidden file") << ".h.mp3" << 34;
        QTest::newRow("hidden read-only file") << ".hro.mp3" << 35;
        // A folder gives 16 instead of 32, with the same +1 for mode 0555 and +2 for a dot name,
        // and a trailing slash changes nothing.
        QTest::newRow("folder") << "dir" << 16;
        QTest::newRow("folder with trailing slash") << "dir/" << 16;
        QTest::newRow("hidden folder") << ".dir" << 18;
        QTest::newRow("read-only folder") << "rodir" << 17;
        // A link adds 1024 to its target's value (32 + 1024 = 1056, 16 + 1024 = 1040), and a
        // broken link gives 1024 alone.
        QTest::newRow("link to a file") << "to-file.mp3" << 1056;
        QTest::newRow("link to a folder") << "to-dir" << 1040;
        QTest::newRow("link to a folder, trailing slash") << "to-dir/" << 1040;
        QTest::newRow("broken link") << "broken" << 1024;
        // A pipe gives 0, having none of the values above.
        QTest::newRow("pipe") << "pipe.mp3" << 0;
    }
    void attributeValues() {
        QFETCH(QString, relative);
        QFETCH(int, attributes);
        TempTree tree;
        QVERIFY(tree.file("a.mp3"));
        // Mode 0444 leaves no write permission, which these rows expect to add the read-only 1.
        QVERIFY(tree.file("ro.mp3") && tree.chmod("ro.mp3", 0444));
        QVERIFY(tree.file(".h.mp3"));
        QVERIFY(tree.file(".hro.mp3") && tree.chmod(".hro.mp3", 0444));
        QVERIFY(tree.folder("dir") && tree.folder(".dir"));
        // Mode 0555 removes write permission while keeping the folder searchable.
        QVERIFY(tree.folder("rodir") && tree.chmod("rodir", 0555));
        QVERIFY(tree.link("to-file.mp3", tree.path("a.mp3")));
        QVERIFY(tree.link("to-dir", tree.path("dir")));
        QVERIFY(tree.link("broken", tree.path("gone")));
        QVERIFY(tree.pipe("pipe.mp3"));
        QCOMPARE(fileAttributes(tree.path(relative)), attributes);
    }

    void kernelFoldersAreHiddenAndSystem() {
        // Mode 0555 on /proc must not add the read-only bit: the walk skips exactly 22 and 1046.
        QCOMPARE(fileAttributes("/proc"), 22);
        QCOMPARE(fileAttributes("/proc/"), 22);
        // /proc/self is a link, so it carries 1024 on top of 22, giving 1046.
        QCOMPARE(fileAttributes("/proc/self"), 1046);
        if (isFolder("/sys/kernel"))
            QCOMPARE(fileAttributes("/sys") & 22, 22);
        // Root must have neither the 2 nor the 4 from 22 (2 + 4 = 6).
        QCOMPARE(fileAttributes("/") & 6, 0);
    }

    void attributesOfAMissingPathFail() {
        TempTree tree;
        try {
            // A missing path must throw with ENOENT rather than return a value, because 0 is what
            // a pipe correctly gives.
            fileAttributes(tree.path("gone.mp3"));
            QFAIL("reading the attributes should have failed");
        } catch (const FileSystemFailure& failure) {
            QCOMPARE(failure.errorNumber(), ENOENT);
        }
        // An empty path also throws.
        QVERIFY_THROWS_EXCEPTION(FileSystemFailure, fileAttributes(QString()));
    }
};

QTEST_GUILESS_MAIN(FileTestsTest)
#include "test_file_tests.moc"
