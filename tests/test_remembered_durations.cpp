// "Start Counting" with the durations earlier counts measured: which songs go to SoX again and
// which do not, and that the three result lines are always those of a count that measures every
// song. A stand-in "sox" on PATH notes each call and hands it to the real SoX; the count stages
// a copy of it, so the calls of the batch are noted too.
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/cache/DurationCache.h"
#include "counting/results/CountTime.h"
#include "support/FileChanges.h"
#include "support/Id3v2Tag.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryCacheHome.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace sundrask;

namespace {
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What one count did.
struct CountOutcome {
    QString totalText;
    QStringList messages;   // every message but error boxes
    QStringList errorBoxes; // their texts
    QStringList measured;   // the songs SoX was asked to measure, sorted
    QStringList soxCalls;   // every call of SoX, its arguments joined by spaces, and its songs
    QStringList progress;   // every new text the bar showed
};
} // namespace

class RememberedDurationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_originals.isValid() && m_bin.isValid());
        m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!m_sox.isEmpty());
        runSox({"-n", "-r", "44100", "-c", "2", original("a.mp3"), "synth", "2.5", "sine", "440"});
        runSox({"-n", "-r", "44100", "-c", "1", "-C", "192", original("b.mp3"), "synth", "1.7",
                "sine", "330"});
        runSox({"-n", "-r", "22050", "-c", "1", "-C", "-4.2", original("c.mp3"), "synth", "3.1",
                "pinknoise"});
        // Twice as long as a.mp3 in a few bytes fewer: padded to a.mp3's size, a replacement
        // that only its time stamps and its length tell apart.
        runSox({"-n", "-r", "44100", "-c", "2", "-C", "64", original("long.mp3"), "synth", "5",
                "sine", "880"});
        QVERIFY(QFileInfo(original("long.mp3")).size() < QFileInfo(original("a.mp3")).size());
        QVERIFY(writeWholeFile(original("garbage.mp3"), "this is no sound file\n"));

        m_calls = m_bin.filePath(QStringLiteral("calls"));
        const QString standIn = m_bin.filePath(QStringLiteral("sox"));
        // Notes each call, and each song of a measuring call on a line of its own.
        QVERIFY(writeWholeFile(standIn, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n"
                                                       "[ \"$1\" = --i ] && for a; do case $a in\n"
                                                       "--i|-D|*/mark.wav) ;;\n"
                                                       "*) printf 'song %s\\n' \"$a\" >> '%1' ;;\n"
                                                       "esac; done\n"
                                                       "exec '%2' \"$@\"\n")
                                            .arg(m_calls, m_sox)
                                            .toUtf8()));
        QCOMPARE(::chmod(QFile::encodeName(standIn).constData(), 0755), 0);
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }

    void cleanupTestCase() { qputenv("PATH", m_path); }

    void init() {
        m_cacheHome.renew();
        m_work = std::make_unique<QTemporaryDir>();
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid() && m_temp->isValid());
        qputenv("TEMP", QFile::encodeName(m_temp->path()));
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "garbage.mp3"})
            QVERIFY(QFile::copy(original(name), song(name)));
    }

    // Counting unchanged songs again measures none of them and looks for no SoX, and no
    // working folder: the remembered durations give the same three lines.
    void unchangedSongsAreNotMeasuredAgain() {
        const QStringList songs{song("a.mp3"), song("b.mp3"), song("c.mp3"), song("a.mp3")};
        const QString expected = expectedResult(songs);
        const CountOutcome first = count(songs);
        QCOMPARE(first.measured, sorted(songs));
        QCOMPARE(first.totalText, expected);
        QCOMPARE(first.messages, QStringList{QStringLiteral("Done.")});
        QCOMPARE(first.errorBoxes, QStringList());

        const CountOutcome second = count(songs);
        QCOMPARE(second.soxCalls, QStringList()); // not even the trial
        QCOMPARE(second.totalText, expected);
        QCOMPARE(second.messages, QStringList{QStringLiteral("Done.")});
        QCOMPARE(second.errorBoxes, QStringList());
        QCOMPARE(second.progress, QStringList()); // the bar never moved

        // No SoX on PATH at all, and a temporary folder that is a file: neither is needed.
        QVERIFY(writeWholeFile(m_temp->filePath(QStringLiteral("not a folder"))));
        qputenv("TEMP", QFile::encodeName(m_temp->filePath(QStringLiteral("not a folder"))));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_work->path()));
        const CountOutcome third = count(songs);
        qputenv("PATH", path);
        QCOMPARE(third.totalText, expected);
        QCOMPARE(third.messages, QStringList{QStringLiteral("Done.")});
        QCOMPARE(third.errorBoxes, QStringList());
    }

    // Every change SoX must see: the song is measured again, alone, and remembered anew.
    void changedSongsAreMeasuredAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("measuredAgain");
        QTest::newRow("another song written over it") << "rewrite b" << QStringList{"b.mp3"};
        QTest::newRow("same size and time, rewritten in place")
            << "same size in place" << QStringList{"a.mp3", "a.mp3"};
        QTest::newRow("same size and time, another file moved in")
            << "same size by rename" << QStringList{"a.mp3", "a.mp3"};
        QTest::newRow("a new song") << "new song" << QStringList{"d.mp3"};
    }

    void changedSongsAreMeasuredAgain() {
        QFETCH(QString, change);
        QFETCH(QStringList, measuredAgain);
        QStringList songs{song("a.mp3"), song("b.mp3"), song("c.mp3"), song("a.mp3")};
        QCOMPARE(count(songs).measured, sorted(songs));

        const QString before = expectedResult(songs);
        QByteArray longer = contentOf(original("long.mp3"));
        longer.append(QFileInfo(song("a.mp3")).size() - longer.size(), '\0');
        if (change == "rewrite b") {
            QVERIFY(writeWholeFile(song("b.mp3"), contentOf(song("c.mp3"))));
        } else if (change == "same size in place") {
            QVERIFY(rewriteWithOldTime(song("a.mp3"), longer));
        } else if (change == "same size by rename") {
            QVERIFY(replaceWithOldTime(song("a.mp3"), longer));
        } else {
            QVERIFY(QFile::copy(original("c.mp3"), song("d.mp3")));
            songs.insert(2, song("d.mp3"));
        }
        const QString expected = expectedResult(songs);
        QVERIFY(expected != before); // a remembered figure would show

        const CountOutcome second = count(songs);
        QStringList measured;
        for (const QString& name : measuredAgain)
            measured << song(name);
        QCOMPARE(second.measured, measured);
        QCOMPARE(second.totalText, expected);
        QCOMPARE(second.messages, QStringList{QStringLiteral("Done.")});
        QCOMPARE(second.errorBoxes, QStringList());
        // While SoX runs, the bar names the songs it measures, then how many.
        QStringList progress;
        for (const QString& name : measuredAgain)
            if (progress.isEmpty() || !progress.last().endsWith(name)) // a change shows once
                progress << QStringLiteral("Processing: ") + name;
        progress
            << QStringLiteral("Processing: counting time for %1 songs...").arg(measuredAgain.size())
            << QStringLiteral("Progress Bar");
        QCOMPARE(second.progress, progress);

        const CountOutcome third = count(songs);
        QCOMPARE(third.soxCalls, QStringList());
        QCOMPARE(third.totalText, expected);
    }

    // Songs SoX cannot measure, or that are gone, are never remembered: each count tries them
    // again and names them; a remembered song found gone loses its row.
    void unmeasurableSongsAreTriedEveryCount() {
        const QStringList songs{song("a.mp3"), song("garbage.mp3"), song("b.mp3"),
                                song("missing.mp3")};
        const QString total = expectedResult({song("a.mp3"), song("b.mp3")})
                                  .replace(QStringLiteral(" 2 songs"), QStringLiteral(" 4 songs"));
        const QString done = QStringLiteral("Done.\n\nSoX could not measure 2 of the 4 songs:\n") +
                             song("garbage.mp3") + u'\n' + song("missing.mp3");
        for (int round = 0; round < 3; ++round) {
            const CountOutcome outcome = count(songs);
            QCOMPARE(outcome.measured,
                     round == 0 ? sorted(songs.mid(0, 3)) : QStringList{song("garbage.mp3")});
            QCOMPARE(outcome.totalText, total);
            QCOMPARE(outcome.messages, QStringList{done});
            QCOMPARE(outcome.errorBoxes, QStringList());
        }
        QCOMPARE(DurationCache::open().rememberedCount(), 2);

        QVERIFY(QFile::remove(song("b.mp3")));
        const CountOutcome gone = count(songs);
        QCOMPARE(gone.measured, QStringList{song("garbage.mp3")});
        QCOMPARE(gone.totalText,
                 expectedResult({song("a.mp3")})
                     .replace(QStringLiteral(" 1 songs"), QStringLiteral(" 4 songs")));
        QCOMPARE(gone.messages,
                 QStringList{QStringLiteral("Done.\n\nSoX could not measure 3 of the 4 songs:\n") +
                             QStringList{songs.mid(1)}.join(u'\n')});
        const DurationCache cache = DurationCache::open();
        QCOMPARE(cache.rememberedCount(), 1);
        QVERIFY(cache.lookup(song("a.mp3")).remembered);
    }

    // A song whose length tag lies is remembered with its audio's figure, and named again
    // without SoX measuring it or its copy.
    void rememberedLiarIsNamedAgain() {
        const QString liar = song("liar.mp3");
        QVERIFY(writeTaggedSong(original("a.mp3"), liar,
                                id3v2Tag(3, {{"TLEN", id3v2TextBody("285000")}})));
        QVERIFY(soxFigure(liar) > 280); // SoX believes the tag
        const QStringList songs{liar, song("c.mp3"), liar};
        const double audio = soxFigure(original("a.mp3"));
        const double total = audio + soxFigure(song("c.mp3")) + audio;
        ScriptedPlatform platform;
        const auto [clock, words] = countTimeText(total, platform);
        const QString expected =
            QStringLiteral("Total music collection time for 3 songs is:\n%1\n(%2)")
                .arg(clock, words);
        const QString done =
            QStringLiteral("Done.\n\n2 of the 3 songs have a length tag or header that "
                           "disagrees with "
                           "their audio; their audio was measured:\n") +
            liar + u'\n' + liar;

        const CountOutcome first = count(songs);
        QCOMPARE(first.totalText, expected);
        QCOMPARE(first.messages, QStringList{done});
        QCOMPARE(first.measured.count(liar), 2);
        const CountOutcome second = count(songs);
        QCOMPARE(second.soxCalls, QStringList());
        QCOMPARE(second.totalText, expected);
        QCOMPARE(second.messages, QStringList{done});
        QCOMPARE(second.errorBoxes, QStringList());
    }

    // A cache that cannot serve never shows: the count measures what it must and gives the
    // right total, with no error box; a damaged database is rebuilt, a refused folder left as
    // it is.
    void unusableCacheIsNeverInTheWay_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged database") << "damaged";
        QTest::newRow("cache folder locked") << "locked";
        QTest::newRow("a file in the cache folder's place") << "file";
    }

    void unusableCacheIsNeverInTheWay() {
        QFETCH(QString, damage);
        if (damage == "locked" && ::geteuid() == 0) {
            runAsNobody(QStringLiteral("unusableCacheIsNeverInTheWay:") +
                        QString::fromLatin1(QTest::currentDataTag()));
            return;
        }
        const QStringList songs{song("c.mp3"), song("a.mp3"), song("b.mp3")};
        const QString expected = expectedResult(songs);
        QCOMPARE(count(songs).totalText, expected);
        QVERIFY(QFileInfo::exists(m_cacheHome.databaseFile()));

        const QString folder = m_cacheHome.cacheFolder();
        if (damage == "damaged") {
            QByteArray bytes = contentOf(m_cacheHome.databaseFile());
            bytes.replace(0, 100, QByteArray(100, 'x'));
            QVERIFY(writeWholeFile(m_cacheHome.databaseFile(), bytes));
        } else if (damage == "locked") {
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0), 0);
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(writeWholeFile(folder, "not a folder"));
        }
        const mode_t modeBefore = modeOf(folder);

        for (int round = 0; round < 2; ++round) {
            const CountOutcome again = count(songs);
            // A rebuilt cache remembers again; a refused one is left unused.
            QCOMPARE(again.measured,
                     damage == "damaged" && round == 1 ? QStringList() : sorted(songs));
            QCOMPARE(again.totalText, expected);
            QCOMPARE(again.messages, QStringList{QStringLiteral("Done.")});
            QCOMPARE(again.errorBoxes, QStringList());
        }
        QCOMPARE(modeOf(folder), modeBefore);
        if (damage == "locked")
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }

    // Looking up a long list lets window events run, and works on the songs as they were when
    // the count began, whatever happens to the lists meanwhile.
    void longListOfRememberedSongsKeepsTheWindowLive() {
        QCOMPARE(count({song("a.mp3")}).measured, QStringList{song("a.mp3")});
        const QStringList songs(50000, song("a.mp3"));
        QString expected;
        {
            const double seconds = soxFigure(song("a.mp3"));
            double total = 0;
            for (qsizetype i = 0; i < songs.size(); ++i)
                total += seconds;
            ScriptedPlatform platform;
            const auto [clock, words] = countTimeText(total, platform);
            expected = QStringLiteral("Total music collection time for 50000 songs is:\n%1\n(%2)")
                           .arg(clock, words);
        }

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        CountCommand command(state, platform);
        int yieldsDuringTheCount = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            if (!command.isCounting())
                return;
            if (++yieldsDuringTheCount == 1) {
                state.resolved.clear();
                state.resolved.append(song("b.mp3"));
            }
        });
        ticker.start(0);
        QFile::remove(m_calls);
        command.start();
        ticker.stop();

        QVERIFY2(yieldsDuringTheCount > 1, "only the yield before the look-up ran");
        QCOMPARE(state.totalText(), expected);
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(state.resolved.texts(), QStringList{song("b.mp3")});
        QVERIFY(!QFileInfo::exists(m_calls));
    }

private:
    QString original(const QString& name) const { return m_originals.filePath(name); }
    QString song(const QString& name) const { return m_work->filePath(name); }

    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }

    QByteArray runSox(const QStringList& arguments) const {
        QProcess sox;
        sox.start(m_sox, arguments);
        if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
            qFatal("sox %s failed", qPrintable(arguments.join(u' ')));
        return sox.readAllStandardOutput();
    }

    double soxFigure(const QString& path) const {
        return runSox({"--i", "-D", path}).trimmed().toDouble();
    }

    // The result lines of a count that measures every song, from SoX's own figures added in
    // list order.
    QString expectedResult(const QStringList& songs) const {
        double total = 0;
        for (const QString& path : songs)
            total += soxFigure(path);
        ScriptedPlatform platform;
        const auto [clock, words] = countTimeText(total, platform);
        return QStringLiteral("Total music collection time for %1 songs is:\n%2\n(%3)")
            .arg(songs.size())
            .arg(clock, words);
    }

    CountOutcome count(const QStringList& songs) {
        QFile::remove(m_calls);
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        CountOutcome outcome;
        connect(&state.progress, &ProgressState::textChanged,
                [&](const QString& text) { outcome.progress << text; });
        CountCommand command(state, platform);
        command.start();

        outcome.totalText = state.totalText();
        outcome.messages = platform.plainMessageTexts();
        for (const MessageRequest& box : platform.errorBoxes())
            outcome.errorBoxes << box.text;
        outcome.soxCalls = QString::fromUtf8(contentOf(m_calls)).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& call : outcome.soxCalls)
            if (call.startsWith(QStringLiteral("song ")))
                outcome.measured << call.mid(5);
        outcome.measured.sort();
        return outcome;
    }

    // A folder refused to the user is no obstacle to root: such a case runs again as nobody.
    void runAsNobody(const QString& testFunction) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("running as root without setpriv: no way to be refused a folder");
        QProcess child;
        child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",
                              QCoreApplication::applicationFilePath(), testFunction});
        QVERIFY(child.waitForFinished(240000));
        const QByteArray report = child.readAllStandardOutput() + child.readAllStandardError();
        if (report.startsWith("setpriv:"))
            QSKIP("the test program is out of an unprivileged user's reach");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 report.constData());
        QVERIFY2(report.contains("PASS   : RememberedDurationsTest::unusableCacheIsNeverInTheWay"),
                 report.constData());
    }

    TemporaryCacheHome m_cacheHome;
    QTemporaryDir m_originals;
    QTemporaryDir m_bin;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_sox;
    QString m_calls;
    QByteArray m_path;
};

QTEST_GUILESS_MAIN(RememberedDurationsTest)
#include "test_remembered_durations.moc"
