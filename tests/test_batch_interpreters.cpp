// A batch run by several interpreters at once: how many, and that their shares cover every
// line exactly once, whatever the file names hold.
#include "counting/batch/BatchInterpreters.h"
#include "counting/batch/BatchLine.h"
#include "counting/batch/RunAndWait.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sched.h>

using namespace sundrask;

namespace {
QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

class BatchInterpretersTest : public QObject {
    Q_OBJECT
private slots:
    void usableCoresFollowTheAffinity() {
        // nproc counts the cores of the process's affinity too.
        QProcess nproc;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("OMP_NUM_THREADS"));
        environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
        nproc.setProcessEnvironment(environment);
        nproc.start(QStringLiteral("nproc"), {});
        QVERIFY(nproc.waitForFinished());
        QCOMPARE(usableCores(), nproc.readAllStandardOutput().trimmed().toInt());

        // Confined to one core, the process may use one, however many the machine has.
        cpu_set_t before;
        QCOMPARE(::sched_getaffinity(0, sizeof before, &before), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &before)) {
                CPU_SET(core, &one);
                break;
            }
        QCOMPARE(::sched_setaffinity(0, sizeof one, &one), 0);
        const int confined = usableCores();
        QCOMPARE(::sched_setaffinity(0, sizeof before, &before), 0);
        QCOMPARE(confined, 1);
    }

    void interpreterCount_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("expected");
        const int cores = std::min(usableCores(), MostBatchInterpreters);
        QTest::newRow("one per core") << 0 << 1000 << cores;
        QTest::newRow("a negative request is one per core") << -3 << 1000 << cores;
        QTest::newRow("requested") << 3 << 1000 << 3;
        QTest::newRow("one requested") << 1 << 1000 << 1;
        QTest::newRow("no more than the lines") << 4 << 2 << 2;
        QTest::newRow("one line") << 0 << 1 << 1;
        QTest::newRow("no line") << 0 << 0 << 1;
        QTest::newRow("capped") << 500 << 100000 << MostBatchInterpreters;
    }

    void interpreterCount() {
        QFETCH(int, requested);
        QFETCH(int, lines);
        QFETCH(int, expected);
        QCOMPARE(batchInterpreterCount(requested, lines), expected);
    }

    // A batch of lines whose songs are named to look like batch syntax, run through runAndWait
    // by 1 to 7 interpreters. A stand-in for SoX reads each line's number from its first song and
    // notes which interpreter ran it; each interpreter's result file holds exactly its share.
    void sharesCoverEveryLineOnce_data() {
        QTest::addColumn<int>("interpreters");
        for (const int count : {1, 2, 3, 4, 7})
            QTest::addRow("%d", count) << count;
    }

    void sharesCoverEveryLineOnce() {
        QFETCH(int, interpreters);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString tool = folder.filePath(QStringLiteral("sox"));
        const QString log = folder.filePath(QStringLiteral("log"));
        // Run straight by the interpreter, so the tool's parent is the interpreter whose share
        // the line is in. Its arguments: --i -D <song> <mark> ...
        QVERIFY(writeWholeFile(tool, QStringLiteral("#!/bin/sh\n"
                                                    "read -r n < \"$3\"\n"
                                                    "printf '%s %s\\n' \"$PPID\" \"$n\" >> '%1'\n"
                                                    "echo \"$n.25\"\n")
                                         .arg(log)
                                         .toUtf8()));
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner));

        const QStringList names{"plain.mp3",
                                "two\nlines.mp3",
                                "it's.mp3",
                                "$(touch pwned).mp3",
                                "-n.mp3",
                                "\n;; esac\ntouch pwned\n.mp3",
                                "\"${2:-0}\") touch pwned ;;.mp3",
                                "`touch pwned` & | > x.mp3"};
        const QString mark = folder.filePath(QStringLiteral("mark.wav"));
        QString batch;
        const int lineCount = 29;
        for (int line = 1; line <= lineCount; ++line) {
            const QString song = folder.filePath(
                QStringLiteral("%1 %2").arg(line).arg(names.at(line % names.size())));
            QVERIFY(writeWholeFile(song, QByteArray::number(line) + '\n'));
            batch += groupBatchLine(line, tool, {song}, mark);
        }
        const QString batchPath = folder.filePath(QStringLiteral("soxbat.sh"));
        QVERIFY(writeWholeFile(batchPath, batch.toUtf8()));
        const QString prefix = folder.filePath(QStringLiteral("rate-"));

        const BatchCommand command = batchRunCommand(batchPath, interpreters, prefix);
        QCOMPARE(runAndWait(command.program, command.arguments), 0);

        // Result file k holds the blocks of the lines whose number modulo K is k, in order.
        for (int k = 0; k < interpreters; ++k) {
            QStringList expected;
            for (int line = 1; line <= lineCount; ++line)
                if (line % interpreters == k)
                    expected << QStringLiteral("g %1").arg(line)
                             << QStringLiteral("%1.25").arg(line)
                             << QStringLiteral("e %1 0").arg(line);
            QCOMPARE(linesOf(batchResultPath(prefix, k)), expected);
        }
        QVERIFY(!QFile::exists(batchResultPath(prefix, interpreters)));

        // Each line ran once, by as many interpreters as asked for, each running the lines of
        // one remainder.
        QMap<QString, QStringList> byInterpreter;
        QStringList ran;
        for (const QString& line : linesOf(log)) {
            byInterpreter[line.section(u' ', 0, 0)] << line.section(u' ', 1);
            ran << line.section(u' ', 1);
        }
        QCOMPARE(ran.size(), lineCount);
        QCOMPARE(QSet<QString>(ran.begin(), ran.end()).size(), lineCount);
        QCOMPARE(byInterpreter.size(), interpreters);
        QSet<int> remainders;
        for (const QStringList& lines : byInterpreter) {
            const int remainder = lines.first().toInt() % interpreters;
            for (const QString& line : lines)
                QCOMPARE(line.toInt() % interpreters, remainder);
            remainders << remainder;
        }
        QCOMPARE(remainders.size(), interpreters);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }
};

QTEST_GUILESS_MAIN(BatchInterpretersTest)
#include "test_batch_interpreters.moc"
