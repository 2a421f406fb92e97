// Several copies of the program counting at once in one temporary folder: each has working
// files of its own, gives the total of its own songs and removes only what it made. A slow
// stand-in for SoX on PATH keeps the counts running side by side.
#include "counting/results/CountTime.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryCacheHome.h"
#include "support/TestFiles.h"
#include "support/WorkingFilesLeft.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace sundrask;

namespace {
// Any failure, or a run longer than 60 s, ends the whole test run through qFatal, because later
// steps depend on the songs and durations this gives.
QByteArray runSox(const QString& sox, const QStringList& arguments) {
    QProcess process;
    process.start(sox, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("sox %s failed", qPrintable(arguments.join(u' ')));
    return process.readAllStandardOutput();
}
} // namespace

class CountsAtOnceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!m_sox.isEmpty());
        // Six mono 22050 Hz sine songs are named 0.mp3 to 5.mp3, each with the length at its
        // index.
        const QStringList lengths{"1.1", "2.35", "0.7", "3.05", "1.6", "2.9"};
        for (int i = 0; i < lengths.size(); ++i)
            runSox(m_sox, {"-n", "-r", "22050", "-c", "1", path(QStringLiteral("%1.mp3").arg(i)),
                           "synth", lengths.at(i), "sine", "440"});
        // bin holds the sox wrapper script, put first on PATH; temp is the TEMP folder that every
        // count shares.
        QVERIFY(QDir().mkdir(path("bin")) && QDir().mkdir(path("temp")));
        // Every call of the stand-in notes the count folder its staged copy runs from.
        QVERIFY(writeWholeFile(path("bin/sox"),
                               QStringLiteral("#!/bin/sh\necho \"${0%/*}\" >> '%1'\nsleep 0.3\n"
                                              "exec '%2' \"$@\"\n")
                                   .arg(path("calls"), m_sox)
                                   .toUtf8()));
        QCOMPARE(::chmod(QFile::encodeName(path("bin/sox")).constData(), 0755), 0);
    }

    void eachCountGivesItsOwnTotal() {
        // The lists share songs: 0, 1, 3 and 5 each appear in two lists. The second list holds
        // four songs, so each total differs.
        const QList<QStringList> lists{{path("0.mp3"), path("1.mp3"), path("2.mp3")},
                                       {path("3.mp3"), path("4.mp3"), path("5.mp3"), path("0.mp3")},
                                       {path("5.mp3"), path("1.mp3"), path("3.mp3")}};
        QList<QProcess*> copies;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TEMP"), path("temp"));
        // Without XDG_RUNTIME_DIR, the working folders go into TEMP, so all three counts work in
        // one folder.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("PATH"),
                           path("bin") + u':' + environment.value(QStringLiteral("PATH")));
        for (const QStringList& songs : lists) {
            auto* copy = new QProcess(this);
            copy->setProcessEnvironment(environment);
            // All three counts are started before any is waited on, so they can run at the same
            // time.
            copy->start(qEnvironmentVariable("SUNDRASK_BINARY_DIR") +
                            QStringLiteral("/tests/count_probe"),
                        songs);
            copies << copy;
        }
        for (int i = 0; i < copies.size(); ++i) {
            QProcess* copy = copies.at(i);
            QVERIFY(copy->waitForFinished(120000));
            QCOMPARE(copy->exitCode(), 0);
            // Each count must print its own result, then a message block holding only "Done.".
            QCOMPARE(QString::fromUtf8(copy->readAllStandardOutput()),
                     expectedResult(lists.at(i)) +
                         QStringLiteral("\n=== messages\nDone.\n=== end\n"));
        }

        // The counts did run side by side, each from a folder of its own.
        QFile calls(path("calls"));
        QVERIFY(calls.open(QIODevice::ReadOnly));
        const QStringList folders =
            QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QStringList distinct = folders;
        distinct.removeDuplicates();
        QCOMPARE(distinct.size(), lists.size());
        // The counts overlapped if the first call from the last folder to appear comes before the
        // last call from the first folder. For calls A B A C A, C first shows at index 3 and A
        // last at index 4, so they overlapped. A A B C fails.
        const qsizetype firstOfLast = folders.indexOf(distinct.last());
        QVERIFY2(firstOfLast < folders.lastIndexOf(distinct.first()), "the counts did not overlap");
        // Each count removed its own working files, and none removed another's before that count
        // was done.
        QCOMPARE(workingFilesLeftIn(path("temp")), QStringList());
    }

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // The expected total sums each song's duration as reported by sox --i -D. It is then formatted
    // by the same countTimeText the counts use.
    QString expectedResult(const QStringList& songs) const {
        double total = 0;
        for (const QString& song : songs)
            total += runSox(m_sox, {"--i", "-D", song}).trimmed().toDouble();
        ScriptedPlatform platform;
        const auto [clock, words] = countTimeText(total, platform);
        return QStringLiteral("Total music collection time for %1 songs is:\n%2\n(%3)")
            .arg(songs.size())
            .arg(clock, words);
    }

    TemporaryCacheHome m_cacheHome; // shared by the copies, as by copies in one session
    QTemporaryDir m_folder;
    QString m_sox;
};

QTEST_GUILESS_MAIN(CountsAtOnceTest)
#include "test_counts_at_once.moc"
