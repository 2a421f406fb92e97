// The lines of the batch file: their format, their shares and the quoting that keeps any file
// name inert.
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
    // The quoted text is run through /bin/sh -c as the arguments of printf '%s'. If the quoting
    // split the text into several words, printf would print them joined with no spaces, so the
    // output would differ from the original.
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
    // Format of a line: a case on the line number modulo $1 (default 1) against $2 (default 0).
    // Inside it prints "g N", runs the tool with --i -D and each song followed by the mark, then
    // prints "e N" and the tool's status. With no arguments, 3 % 1 is 0, which matches the
    // default, so the line runs.
    void lineMeasuresItsGroupWithOneStart() {
        QCOMPARE(groupBatchLine(3, QStringLiteral("/tmp/c/sox"),
                                {QStringLiteral("/m/a b.mp3"), QStringLiteral("/m/c.mp3")},
                                QStringLiteral("/tmp/c/mark.wav")),
                 QStringLiteral("case $((3 % ${1:-1})) in \"${2:-0}\") printf 'g 3\\n'; "
                                "'/tmp/c/sox' --i -D '/m/a b.mp3' '/tmp/c/mark.wav' '/m/c.mp3' "
                                "'/tmp/c/mark.wav'; printf 'e 3 %d\\n' $? ;; esac\n"));
    }

    // The line run by /bin/sh with a stand-in for SoX that keeps its arguments: each path
    // arrives whole, as one argument, however hostile, and what the line prints is the group's
    // first line, the tool's output as it was, and the end line with the tool's status.
    void lineHandsEveryPathOverWhole_data() {
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("measured") << QByteArray("echo 215.484082; exit 0")
                                  << QByteArray("g 7\n215.484082\ne 7 0\n");
        // A failing tool prints nothing of its own, so only the group line and an end line
        // carrying status 3 appear.
        QTest::newRow("fails") << QByteArray("exit 3") << QByteArray("g 7\ne 7 3\n");
        QTest::newRow("prints shell syntax") << QByteArray("printf '%s\\n' '$(touch pwned)'")
                                             << QByteArray("g 7\n$(touch pwned)\ne 7 0\n");
        // A cut line: the end line is glued to it, so the reader finds no end.
        QTest::newRow("cut") << QByteArray("printf 1.5; exit 139")
                             << QByteArray("g 7\n1.5e 7 139\n");
    }

    void lineHandsEveryPathOverWhole() {
        QFETCH(QByteArray, tool);
        QFETCH(QByteArray, printed);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString toolPath = folder.filePath(QStringLiteral("sox"));
        const QString arguments = folder.filePath(QStringLiteral("arguments"));
        QVERIFY(writeWholeFile(toolPath, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" +
                                             arguments.toUtf8() + "'\n" + tool + "\n"));
        QVERIFY(QFile::setPermissions(toolPath, QFile::ReadOwner | QFile::ExeOwner));
        const QStringList songs{
            folder.filePath(QStringLiteral("$(touch pwned).mp3")),
            folder.filePath(QStringLiteral("it's \"x\"\n-n; `touch pwned`.mp3")),
            folder.filePath(QStringLiteral("\n;; esac\ntouch pwned\n.mp3"))};
        const QString mark = folder.filePath(QStringLiteral("mark.wav"));

        QProcess sh;
        // The working directory is the temporary folder, so a stray "touch pwned" would create the
        // file there and be caught by the final check.
        sh.setWorkingDirectory(folder.path());
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), groupBatchLine(7, toolPath, songs, mark)});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(sh.readAllStandardOutput(), printed);
        QStringList expected{QStringLiteral("--i"), QStringLiteral("-D")};
        for (const QString& song : songs)
            expected << song << mark;
        QFile handed(arguments);
        QVERIFY(handed.open(QIODevice::ReadOnly));
        // The last argument's NUL leaves an empty piece after the split; takeLast checks it and
        // removes it before the comparison.
        QStringList received = QString::fromUtf8(handed.readAll()).split(QChar(u'\0'));
        QCOMPARE(received.takeLast(), QString());
        QCOMPARE(received, expected);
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
        // The result is the current directory, a slash and the name unchanged, so "-n.mp3" and
        // "|rm x.mp3" keep their leading dash and pipe sign after the slash.
        QCOMPARE(absoluteSongPath(song), QDir::currentPath() + u'/' + song);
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
        // The test moves into the temporary folder so that any stray touch lands there. It moves
        // back before the comparisons, because a failing QCOMPARE returns from the slot and would
        // otherwise leave the current directory changed.
        QDir::setCurrent(folder.path());
        const QString word = shellWord(shellQuoted(text));
        const bool ranSomething = QDir(folder.path()).exists(QStringLiteral("pwned"));
        QDir::setCurrent(before);
        QCOMPARE(word, text);
        QVERIFY(!ranSomething);
    }

    // A NUL cannot travel inside a shell argument, so shellQuoted throws Failure instead of
    // quoting text that holds one.
    void textHoldingANulIsRefused() {
        QVERIFY_THROWS_EXCEPTION(Failure, shellQuoted(QStringLiteral("/m/a") + QChar(u'\0') +
                                                      QStringLiteral("'; touch pwned; '.mp3")));
    }

    // Interpreter k of K ("sh soxbat.sh K k") runs a line only when its number modulo K is k;
    // without arguments every line runs.
    void lineRunsOnlyInItsShare_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("printed");
        const QByteArray both("g 7\n1.5\ne 7 0\ng 13\n1.5\ne 13 0\n");
        QTest::newRow("no arguments") << QStringList{} << both;
        QTest::newRow("one of one") << QStringList{"1", "0"} << both;
        // Because 7 % 3 and 13 % 3 are both 1, share 1 of 3 runs both lines, while shares 0 and 2
        // run neither.
        QTest::newRow("7 % 3, 13 % 3 are 1") << QStringList{"3", "1"} << both;
        QTest::newRow("share 0 of 3") << QStringList{"3", "0"} << QByteArray();
        QTest::newRow("share 2 of 3") << QStringList{"3", "2"} << QByteArray();
        QTest::newRow("7 % 4 is 3") << QStringList{"4", "3"} << QByteArray("g 7\n1.5\ne 7 0\n");
        QTest::newRow("13 % 4 is 1") << QStringList{"4", "1"} << QByteArray("g 13\n1.5\ne 13 0\n");
    }

    void lineRunsOnlyInItsShare() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, printed);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString toolPath = folder.filePath(QStringLiteral("sox"));
        QVERIFY(writeWholeFile(toolPath, "#!/bin/sh\necho 1.5\n"));
        QVERIFY(QFile::setPermissions(toolPath, QFile::ReadOwner | QFile::ExeOwner));
        // A name spanning lines, one of which reads like a guard of its own.
        const QString song =
            folder.filePath(QStringLiteral("a\n\"${2:-0}\") touch pwned ;; esac\n.mp3"));
        const QString mark = folder.filePath(QStringLiteral("mark.wav"));
        const QString batch = folder.filePath(QStringLiteral("soxbat.sh"));
        QVERIFY(writeWholeFile(batch, (groupBatchLine(7, toolPath, {song}, mark) +
                                       groupBatchLine(13, toolPath, {song, song}, mark))
                                          .toUtf8()));

        QProcess sh;
        sh.setWorkingDirectory(folder.path());
        // Extra arguments after the batch path become $1 (the count K) and $2 (the share k) read
        // by each line's case guard.
        sh.start(QStringLiteral("/bin/sh"), QStringList{batch} + arguments);
        QVERIFY(sh.waitForFinished());
        QCOMPARE(sh.exitCode(), 0);
        // Empty error output shows that the name spanning lines caused no shell syntax error.
        QCOMPARE(sh.readAllStandardError(), QByteArray());
        QCOMPARE(sh.readAllStandardOutput(), printed);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("pwned"))));
    }
};

QTEST_GUILESS_MAIN(BatchLineTest)
#include "test_batch_line.moc"
