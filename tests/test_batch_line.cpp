// The lines of the batch file: their format and the quoting that keeps any file name inert.
#include "base/ErrorTrap.h"
#include "counting/AbsoluteSongPath.h"
#include "counting/batch/BatchLine.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sundrask;

namespace {
// What /bin/sh makes of the text as the argument of a command.
QString shellWord(const QString& quoted) {
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("printf '%s' ") + quoted});
    sh.waitForFinished();
    return QString::fromUtf8(sh.readAllStandardOutput());
}
} // namespace

class BatchLineTest : public QObject {
    Q_OBJECT
private slots:
    void lineMeasuresOneSongIntoTheDurationFile() {
        QCOMPARE(
            batchLine(3, QStringLiteral("/tmp/sundrask-0/count-1/sox"),
                      QStringLiteral("/m/a b.mp3"),
                      QStringLiteral("/tmp/sundrask-0/count-1/rate.txt")),
            QStringLiteral("case $((3 % ${1:-1})) in \"${2:-0}\") "
                           "d=$('/tmp/sundrask-0/count-1/sox' --i -D '/m/a b.mp3') && "
                           "printf '3 %.64s\\n' \"$d\" >> '/tmp/sundrask-0/count-1/rate.txt' || "
                           "printf '3 failed\\n' >> '/tmp/sundrask-0/count-1/rate.txt' ;; esac\n"));
    }

    // The line run by /bin/sh with a stand-in for SoX: the duration file gets exactly one
    // result line naming the song by its position, whatever the tool printed.
    void lineLeavesOneResultLine_data() {
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("measured") << QByteArray("echo 215.484082") << QByteArray("7 215.484082\n");
        QTest::newRow("fails after printing")
            << QByteArray("echo 1.5; exit 2") << QByteArray("7 failed\n");
        QTest::newRow("fails silently") << QByteArray("exit 1") << QByteArray("7 failed\n");
        QTest::newRow("prints nothing") << QByteArray("exit 0") << QByteArray("7 \n");
        QTest::newRow("prints shell and printf syntax")
            << QByteArray("printf '%s\\n' '%s $(touch pwned) `touch pwned` \\n'")
            << QByteArray("7 %s $(touch pwned) `touch pwned` \\n\n");
        // Cut, so that one printf always appends it in one write().
        QTest::newRow("prints a long line")
            << QByteArray("printf '1.25%0100d\\n' 0") << "7 1.25" + QByteArray(60, '0') + "\n";
    }

    void lineLeavesOneResultLine() {
        QFETCH(QByteArray, tool);
        QFETCH(QByteArray, result);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString toolPath = folder.filePath(QStringLiteral("sox"));
        QFile script(toolPath);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + tool + "\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString durations = folder.filePath(QStringLiteral("rate.txt"));
        QFile existing(durations); // appended to, as by the lines before it
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("6 1.000000\n");
        existing.close();

        QProcess sh;
        sh.setWorkingDirectory(folder.path());
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  batchLine(7, toolPath, folder.filePath(QStringLiteral("$(touch pwned).mp3")),
                            durations)});
        QVERIFY(sh.waitForFinished());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), "6 1.000000\n" + result);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("pwned"))));
    }

    void relativeSongsAreMadeAbsolute_data() {
        QTest::addColumn<QString>("song");
        QTest::newRow("plain") << QStringLiteral("a.mp3");
        QTest::newRow("leading dash") << QStringLiteral("-n.mp3");
        QTest::newRow("pipe sign") << QStringLiteral("|rm x.mp3");
    }

    void relativeSongsAreMadeAbsolute() {
        QFETCH(QString, song);
        const QString expected = QDir::currentPath() + u'/' + song;
        QCOMPARE(absoluteSongPath(song), expected);
        QVERIFY(batchLine(1, QStringLiteral("/t/sox"), song, QStringLiteral("/t/rate.txt"))
                    .contains(u'\'' + expected + u'\''));
    }

    void quotedTextReachesTheCommandUnchanged_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("spaces") << QStringLiteral("/m/a  b.mp3");
        QTest::newRow("command substitution") << QStringLiteral("/m/$(touch pwned).mp3");
        QTest::newRow("backquotes") << QStringLiteral("/m/`touch pwned`.mp3");
        QTest::newRow("single quotes") << QStringLiteral("/m/it's 'quoted'.mp3");
        QTest::newRow("double quotes") << QStringLiteral("/m/\"x\".mp3");
        QTest::newRow("backslashes") << QStringLiteral("/m/a\\nb\\\\.mp3");
        QTest::newRow("newline") << QStringLiteral("/m/a\nrm -rf x.mp3");
        QTest::newRow("separators") << QStringLiteral("/m/a; b & c | d > e.mp3");
        QTest::newRow("variables and globs") << QStringLiteral("/m/$HOME ${x} * ?.mp3");
        QTest::newRow("leading dash") << QStringLiteral("-rf");
        QTest::newRow("non-ASCII") << QStringLiteral("/m/Grieg – Åse.mp3");
        QTest::newRow("empty") << QString();
    }

    void quotedTextReachesTheCommandUnchanged() {
        QFETCH(QString, text);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        const QString word = shellWord(shellQuoted(text));
        const bool ranSomething = QDir(folder.path()).exists(QStringLiteral("pwned"));
        QDir::setCurrent(before);
        QCOMPARE(word, text);
        QVERIFY(!ranSomething);
    }

    void textHoldingANulIsRefused() {
        QVERIFY_THROWS_EXCEPTION(Failure, shellQuoted(QStringLiteral("/m/a") + QChar(u'\0') +
                                                      QStringLiteral("'; touch pwned; '.mp3")));
    }

    void skippedLineRunsNothingAndOnlyRecordsAFailure() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString durations = folder.filePath(QStringLiteral("rate.txt"));
        const QString line = skippedBatchLine(12, durations);
        QVERIFY(line.endsWith(u'\n'));
        QProcess sh;
        sh.setWorkingDirectory(folder.path());
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(sh.exitCode(), 0);
        QVERIFY(sh.readAllStandardOutput().isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("rate.txt")});
        QFile result(durations);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), QByteArray("12 failed\n"));
    }

    // Interpreter k of K ("sh soxbat.sh K k") runs a line only when its position modulo K is
    // k; without arguments every line runs.
    void lineRunsOnlyInItsShare_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("no arguments") << QStringList{} << QByteArray("7 1.5\n13 failed\n");
        QTest::newRow("one of one") << QStringList{"1", "0"} << QByteArray("7 1.5\n13 failed\n");
        QTest::newRow("7 % 3, 13 % 3 are 1")
            << QStringList{"3", "1"} << QByteArray("7 1.5\n13 failed\n");
        QTest::newRow("share 0 of 3") << QStringList{"3", "0"} << QByteArray();
        QTest::newRow("share 2 of 3") << QStringList{"3", "2"} << QByteArray();
        QTest::newRow("7 % 6 is 1, 13 % 6 is 1")
            << QStringList{"6", "1"} << QByteArray("7 1.5\n13 failed\n");
        QTest::newRow("7 % 4 is 3") << QStringList{"4", "3"} << QByteArray("7 1.5\n");
        QTest::newRow("13 % 4 is 1") << QStringList{"4", "1"} << QByteArray("13 failed\n");
    }

    void lineRunsOnlyInItsShare() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, result);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString toolPath = folder.filePath(QStringLiteral("sox"));
        QFile script(toolPath);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 1.5\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString durations = folder.filePath(QStringLiteral("rate.txt"));
        // A name spanning lines, one of which reads like a guard of its own.
        const QString song =
            folder.filePath(QStringLiteral("a\n\"${2:-0}\") touch pwned ;; esac\n.mp3"));
        const QString batch = folder.filePath(QStringLiteral("soxbat.sh"));
        QFile file(batch);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            (batchLine(7, toolPath, song, durations) + skippedBatchLine(13, durations)).toUtf8());
        file.close();

        QProcess sh;
        sh.setWorkingDirectory(folder.path());
        sh.start(QStringLiteral("/bin/sh"), QStringList{batch} + arguments);
        QVERIFY(sh.waitForFinished());
        QCOMPARE(sh.exitCode(), 0);
        QCOMPARE(sh.readAllStandardError(), QByteArray());
        QFile written(durations);
        QCOMPARE(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), result);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("pwned"))));
    }

    // A batch of only some songs (the others remembered) has positions of one remainder, e.g.
    // every hundredth song: with share numbers 1, 2, 3 ... the lines still split evenly, and
    // each result line still names the song's position.
    void lineRunsInTheShareItIsGiven() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString toolPath = folder.filePath(QStringLiteral("sox"));
        QVERIFY(writeWholeFile(toolPath, "#!/bin/sh\necho 1.5\n"));
        QVERIFY(QFile::setPermissions(toolPath, QFile::ReadOwner | QFile::ExeOwner));
        const QString song = folder.filePath(QStringLiteral("a.mp3"));
        const QString durations = folder.filePath(QStringLiteral("rate.txt"));
        const QString batch = folder.filePath(QStringLiteral("soxbat.sh"));
        QVERIFY(writeWholeFile(batch, (batchLine(100, toolPath, song, durations, 1) +
                                       skippedBatchLine(200, durations, 2) +
                                       batchLine(300, toolPath, song, durations, 3) +
                                       batchLine(400, toolPath, song, durations, 4))
                                          .toUtf8()));
        QStringList byShare;
        for (const char* share : {"0", "1"}) {
            QFile::remove(durations);
            QProcess sh;
            sh.start(QStringLiteral("/bin/sh"), {batch, "2", share});
            QVERIFY(sh.waitForFinished());
            QCOMPARE(sh.exitCode(), 0);
            QFile written(durations);
            byShare << (written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll())
                                                          : QString());
        }
        QCOMPARE(byShare, (QStringList{"200 failed\n400 1.5\n", "100 1.5\n300 1.5\n"}));
    }
};

QTEST_GUILESS_MAIN(BatchLineTest)
#include "test_batch_line.moc"
