// The lines of the batch file: their format and the quoting that keeps any file name inert.
#include "counting/BatchLine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
        QCOMPARE(BatchLine(QStringLiteral("/tmp/sundrask-0/sox"), QStringLiteral("/m/a b.mp3"),
                           QStringLiteral("/tmp/sundrask-0/rate.txt")),
                 QStringLiteral("'/tmp/sundrask-0/sox' --i -D '/m/a b.mp3' >> "
                                "'/tmp/sundrask-0/rate.txt'\n"));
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
        QCOMPARE(AbsoluteSongPath(song), expected);
        QVERIFY(BatchLine(QStringLiteral("/t/sox"), song, QStringLiteral("/t/rate.txt"))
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
        const QString word = shellWord(ShellQuoted(text));
        const bool ranSomething = QDir(folder.path()).exists(QStringLiteral("pwned"));
        QDir::setCurrent(before);
        QCOMPARE(word, text);
        QVERIFY(!ranSomething);
    }

    void skippedLineRunsNothingAndWritesNothing() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString line = SkippedBatchLine(folder.filePath(QStringLiteral("$(touch pwned)")));
        QVERIFY(line.endsWith(u'\n'));
        QProcess sh;
        sh.setWorkingDirectory(folder.path());
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(sh.exitCode(), 0);
        QVERIFY(sh.readAllStandardOutput().isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(BatchLineTest)
#include "test_batch_line.moc"
