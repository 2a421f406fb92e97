// "Start Counting" end to end: real MP3 files measured by the real SoX.
#include "base/ApplicationTitle.h"
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/batch/WorkingFiles.h"
#include "support/ExpectedTotal.h"
#include "support/RunSox.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryCacheHome.h"
#include "support/TestFiles.h"
#include "support/WorkingFilesLeft.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sundrask;

namespace {
// Whether SoX fails on the file, as a damaged song must for the tests to mean anything.
bool soxFailsOn(const QString& path) {
    // Runs SoX's info mode on the file and waits up to a minute; a timeout or a failure to start
    // counts as "does not fail", so the check that uses this stays strict.
    QProcess sox;
    sox.start(QStringLiteral("sox"), {"--i", "-D", path});
    return sox.waitForFinished(60000) && sox.exitCode() != 0;
}

} // namespace

class CountCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_songs.isValid());
        // Constant and variable bit rates, mono and stereo, a few seconds each.
        runSox({"-n", "-r", "44100", "-c", "2", song("cbr-stereo.mp3"), "synth", "2.5", "sine",
                "440"});
        runSox({"-n", "-r", "44100", "-c", "1", "-C", "192", song("cbr-mono.mp3"), "synth", "1.7",
                "sine", "330"});
        runSox({"-n", "-r", "22050", "-c", "1", "-C", "-4.2", song("vbr-mono.mp3"), "synth", "3.1",
                "pinknoise"});
        runSox({"-n", "-r", "48000", "-c", "2", "-C", "-2.5", song("vbr-stereo.mp3"), "synth",
                "1.3", "sine", "880"});
        // Names a shell would read as commands, quotes, line breaks and options.
        for (const char* name :
             {"$(touch pwned).mp3", "`touch pwned`; rm -rf x.mp3", "it's \"quoted\" \\ $HOME.mp3",
              "two\nlines.mp3", "-n.mp3", "100%p.mp3"})
            QVERIFY(QFile::copy(song("cbr-mono.mp3"), song(name)));
        // A name that begins with a pipe sign, in case the name is ever handed to something that
        // reads it as a command.
        QVERIFY(QFile::copy(song("cbr-stereo.mp3"), song("|sox.mp3")));
        QFile garbage(song("garbage.mp3"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is no sound file\n");
        // A named pipe: opening it for reading blocks until a writer appears, so a count that
        // opens it would hang; the rescue timer in songsSoxCannotMeasureAddNothingAndAreNamed
        // exists for this.
        QCOMPARE(::mkfifo(QFile::encodeName(song("x.mp3")).constData(), 0644), 0);
        // Damaged songs: every byte of a real one flipped, and one cut off inside its first
        // frame header.
        QByteArray flipped = contentOf(song("cbr-stereo.mp3"));
        // XOR with a fixed byte changes every byte while keeping the length, so the file stays the
        // size of a real song but holds no valid frame.
        for (char& byte : flipped)
            byte = static_cast<char>(byte ^ 0x55);
        QVERIFY(writeWholeFile(song("$(touch pwned) flipped.mp3"), flipped));
        QVERIFY(writeWholeFile(song("cut.mp3"), contentOf(song("cbr-stereo.mp3")).left(10)));
        // The damaged files are only useful if SoX really rejects them; QVERIFY2 names the file
        // that SoX still accepts.
        for (const char* name : {"$(touch pwned) flipped.mp3", "cut.mp3", "garbage.mp3"})
            QVERIFY2(soxFailsOn(song(name)), name);
        // A folder whose name ends in .mp3, to see that a directory in the list is reported as
        // unmeasurable rather than read.
        QVERIFY(QDir(m_songs.path()).mkdir(QStringLiteral("folder.mp3")));

        // Three dozen songs from a fifth of a second to twelve seconds long, at several rates,
        // channel counts and bit-rate modes.
        const QList<const char*> rates{"8000", "22050", "44100", "48000"};
        // Because 7 and 36 share no factor, i * 7 % 36 takes each value from 0 to 35 once, giving
        // 36 different lengths from 0.2 s up to 0.2 + 35 * 0.33 = 11.75 s. For example, i = 1
        // gives 2.51 s at 22050 Hz, mono, constant bit rate, at 220 Hz.
        for (int i = 0; i < 36; ++i) {
            const QString seconds = QString::number(0.2 + (i * 7 % 36) * 0.33, 'f', 2);
            QStringList arguments{"-n", "-r", rates.at(i % 4), "-c", i % 3 ? "1" : "2"};
            if (i % 5 == 0)
                arguments << "-C"
                          << "-4.2";
            arguments << song(QStringLiteral("corpus-%1.mp3").arg(i)) << "synth" << seconds
                      << "sine" << QString::number(200 + 20 * i);
            runSox(arguments);
            m_corpus << song(QStringLiteral("corpus-%1.mp3").arg(i));
        }
        // The seventh corpus song, copied under one name that mixes a leading dash, command
        // substitution, quotes, a line break, backslashes, separators and redirections.
        QVERIFY(QFile::copy(m_corpus.at(7), song("-$(touch pwned) it's\n`touch pwned` \"q\" \\ "
                                                 ";& | > $HOME.mp3")));
    }

    void init() {
        m_cacheHome.renew(); // every count here measures every song
        // Each test gets a fresh, empty temporary folder, so the empty-folder and
        // no-working-files-left checks see only what that test's count made; resetting deletes the
        // previous one.
        m_temp.reset(new QTemporaryDir);
        QVERIFY(m_temp->isValid());
        // TEMP points the count's working folders at this per-test folder.
        qputenv("TEMP", QFile::encodeName(m_temp->path()));
        qunsetenv("XDG_RUNTIME_DIR"); // the working folders go into the temporary folder
    }

    void countsTheResolvedList_data() {
        QTest::addColumn<QStringList>("songs");
        QTest::newRow("mixed rates and channels")
            << QStringList{song("cbr-stereo.mp3"), song("cbr-mono.mp3"), song("vbr-mono.mp3"),
                           song("vbr-stereo.mp3")};
        QTest::newRow("one song") << QStringList{song("vbr-mono.mp3")};
        // The same song listed twice; the expected total is computed from the same list, so the
        // repeat is expected to count twice.
        QTest::newRow("listed twice")
            << QStringList{song("cbr-stereo.mp3"), song("vbr-stereo.mp3"), song("cbr-stereo.mp3")};
        QTest::newRow("shell metacharacters") << QStringList{
            song("$(touch pwned).mp3"), song("`touch pwned`; rm -rf x.mp3"),
            song("it's \"quoted\" \\ $HOME.mp3"), song("two\nlines.mp3"), song("100%p.mp3")};
        // Relative names resolve against the current directory set below: one looks like a SoX
        // option, one begins with a pipe.
        QTest::newRow("relative names") << QStringList{"-n.mp3", "|sox.mp3", "cbr-mono.mp3"};
    }

    void countsTheResolvedList() {
        QFETCH(QStringList, songs);
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_songs.path()); // where the relative names are
        // Computed after changing directory, because the relative names only resolve from the
        // songs folder.
        const QString expected = expectedCountResult(songs);

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        state.setTotalText(QStringLiteral("the previous total"));
        CountCommand command(state, platform);
        command.start();
        // Any name that reached a shell would have run "touch pwned" in the current directory. The
        // check runs before the directory is restored.
        const bool ranSomething = QFile::exists(song("pwned")) || QFile::exists("pwned");
        QDir::setCurrent(before);

        // On failure, prints the first message's text so the error shows in the log.
        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(state.totalText(), expected);
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(platform.messages.first().title, applicationTitle());
        QVERIFY(!ranSomething);
        QVERIFY(QFile::exists(song("cbr-mono.mp3"))); // nothing was removed either
        expectEverythingBackToRest(state, command);
    }

    // The batch shared among 1, 3 or 4 interpreters whatever the machine's cores, and among
    // one per core: the total is SoX's own figures summed in list order, as a serial run gives,
    // and "Done." names exactly the songs SoX cannot measure.
    void sharedRunGivesTheSerialTotal_data() {
        QTest::addColumn<int>("interpreters");
        // 0 asks for one interpreter per core; the other rows fix the count whatever the machine.
        QTest::newRow("one per core") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("four") << 4;
    }

    void sharedRunGivesTheSerialTotal() {
        QFETCH(int, interpreters);
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_songs.path()); // where the relative name is
        const QStringList damaged{song("cut.mp3"), song("$(touch pwned) flipped.mp3"),
                                  song("garbage.mp3")};
        QStringList songs = m_corpus;
        // Each insert shifts the songs behind it. The damaged songs end up at positions 3, 17 and
        // last, which is the order of damaged, so the "Done." list below matches list order. The
        // final list holds 36 + 8 = 44 songs.
        songs.insert(3, damaged.at(0));
        songs.insert(10, song("two\nlines.mp3"));
        songs.insert(17, damaged.at(1));
        songs.insert(18, QStringLiteral("-n.mp3"));
        songs.insert(24, song("-$(touch pwned) it's\n`touch pwned` \"q\" \\ ;& | > $HOME.mp3"));
        songs.insert(30, song("$(touch pwned).mp3"));
        songs.insert(31, song("it's \"quoted\" \\ $HOME.mp3"));
        songs.append(damaged.at(2));
        QStringList measurable = songs;
        for (const QString& failing : damaged)
            measurable.removeOne(failing);
        // The reference total is summed over the 41 measurable songs, but the count names every
        // listed song, so " 41 songs" becomes " 44 songs" in the expected text.
        const QString expected = expectedCountResult(measurable)
                                     .replace(QStringLiteral(" %1 songs").arg(measurable.size()),
                                              QStringLiteral(" %1 songs").arg(songs.size()));

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        CountCommand command(state, platform);
        // Set before start, so this run uses the chosen number of interpreters.
        command.setBatchInterpreters(interpreters);
        command.start();
        const bool ranSomething = QFile::exists(song("pwned")) || QFile::exists("pwned");
        QDir::setCurrent(before);

        QVERIFY(platform.errorBoxes().isEmpty());
        QCOMPARE(state.totalText(), expected);
        QCOMPARE(platform.plainMessageTexts(),
                 QStringList{QStringLiteral("Done.\n\nSoX could not measure 3 of the %1 songs:\n")
                                 .arg(songs.size()) +
                             damaged.join(u'\n')});
        QVERIFY(!ranSomething);
        expectEverythingBackToRest(state, command);
    }

    void songsSoxCannotMeasureAddNothingAndAreNamed() {
        // Should a pipe block the count after all, a writer frees it so the test fails instead
        // of hanging.
        bool pipeBlocked = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        // Opening a named pipe for writing with O_NONBLOCK succeeds only while some process has it
        // open for reading. A success therefore means the count was stuck on the pipe, and the
        // open also releases the reader.
        connect(&rescue, &QTimer::timeout, [&] {
            const int fd =
                ::open(QFile::encodeName(song("x.mp3")).constData(), O_WRONLY | O_NONBLOCK);
            pipeBlocked = fd >= 0;
            if (fd >= 0)
                ::close(fd);
        });
        rescue.start(15000);

        // A song that is there while the batch is written and gone when SoX comes to it.
        const QString vanishing = song("vanishing.mp3");
        QVERIFY(QFile::copy(song("cbr-mono.mp3"), vanishing));
        // Eleven entries: the pipe, garbage, a good song, a missing file, a folder, an endless
        // device, the flipped song, the vanishing song, the cut song, a second good song and a
        // name holding a NUL.
        const QStringList songs{
            song("x.mp3"), song("garbage.mp3"), song("vbr-mono.mp3"), song("missing.mp3"),
            song("folder.mp3"), QStringLiteral("/dev/zero"), song("$(touch pwned) flipped.mp3"),
            vanishing, song("cut.mp3"), song("cbr-stereo.mp3"),
            // A NUL would end the batch line inside the quotes.
            song("nul") + QChar(u'\0') + QStringLiteral("'; touch pwned; '.mp3")};
        // The indices skip 2 and 9, the two measurable songs: 2 + 6 + 1 = 9 unmeasured entries, in
        // list order.
        const QStringList unmeasured{songs.mid(0, 2) + songs.mid(3, 6) + songs.mid(10)};
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        CountCommand command(state, platform);
        // The song is deleted once the progress text reaches the counting step, that is, after the
        // batch naming it has been written but before SoX reads it.
        connect(&state.progress, &ProgressState::textChanged, [&](const QString& text) {
            if (text.contains(QStringLiteral("counting time for")))
                QFile::remove(vanishing);
        });
        command.start();
        // Stopped as soon as start returns, so the rescue never fires after a count that finished
        // in time.
        rescue.stop();

        QVERIFY(!pipeBlocked);
        QVERIFY(platform.errorBoxes().isEmpty());
        QVERIFY(!QFile::exists(song("pwned")) && !QFile::exists(QStringLiteral("pwned")));
        const QString measured =
            expectedCountResult({song("vbr-mono.mp3"), song("cbr-stereo.mp3")});
        // Only the two good songs add time, but the text names all 11 listed songs.
        QCOMPARE(state.totalText(), QString(measured).replace(QStringLiteral(" 2 songs"),
                                                              QStringLiteral(" 11 songs")));
        QCOMPARE(platform.plainMessageTexts(),
                 QStringList{QStringLiteral("Done.\n\nSoX could not measure 9 of the 11 songs:\n") +
                             unmeasured.join(u'\n')});
        expectEverythingBackToRest(state, command);
    }

    void emptyListChangesNothing() {
        ScriptedPlatform platform;
        MainWindowState state;
        state.setTotalText(QStringLiteral("the previous total"));
        // A non-zero progress value that an empty list must not reset.
        state.progress.setValue(40);
        CountCommand command(state, platform);
        // Counts every pointer change; none may happen when there is nothing to count.
        QSignalSpy pointer(&state, &MainWindowState::pointerChanged);
        command.start();

        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("No files added.")});
        QCOMPARE(platform.messages.first().title, applicationTitle());
        QCOMPARE(state.totalText(), QStringLiteral("the previous total"));
        QCOMPARE(state.progress.value(), 40);
        QCOMPARE(state.progress.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(pointer.size(), 0);
        QVERIFY(!command.isCounting());
        QVERIFY(QDir(m_temp->path()).isEmpty()); // no folder was made
    }

    void progressNamesEachSongThenTheCount() {
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{song("cbr-mono.mp3"), song("100%p.mp3")});
        QSignalSpy texts(&state.progress, &ProgressState::textChanged);
        QSignalSpy values(&state.progress, &ProgressState::valueChanged);
        QSignalSpy pointer(&state, &MainWindowState::pointerChanged);
        CountCommand command(state, platform);
        command.start();

        QStringList shown;
        for (const auto& change : texts)
            shown << change.first().toString();
        // Each song is shown by file name only, with its percent sign untouched, then the counting
        // step, then the progress bar's resting text.
        QCOMPARE(shown, (QStringList{"Processing: cbr-mono.mp3", "Processing: 100%p.mp3",
                                     "Processing: counting time for 2 songs...", "Progress Bar"}));
        QList<int> levels;
        for (const auto& change : values)
            levels << change.first().toInt();
        // Climbing while the batch is written, from 0 again while SoX runs (the share of the
        // songs whose group has ended, seen at each 100 ms poll, if a poll came), back to 0.
        QCOMPARE(levels.mid(0, 3), (QList<int>{50, 100, 0}));
        QCOMPARE(levels.last(), 0);
        // The values between the first three and the last; max keeps the length at zero when no
        // poll came.
        const QList<int> whileRunning = levels.mid(3, std::max<qsizetype>(0, levels.size() - 4));
        QVERIFY(std::is_sorted(whileRunning.begin(), whileRunning.end()));
        for (const int level : whileRunning)
            QVERIFY(level == 50 || level == 100);
        // Exactly two pointer changes: to the hourglass at the start, then back.
        QCOMPARE(pointer.size(), 2);
        QCOMPARE(pointer.first().first().value<WindowPointer>(), WindowPointer::Hourglass);
    }

    void secondClickDuringACountIsIgnored() {
        ScriptedPlatform platform;
        MainWindowState state;
        const QStringList songs{song("cbr-stereo.mp3"), song("vbr-mono.mp3")};
        state.resolved.append(songs);
        CountCommand command(state, platform);
        bool countingSeen = false;
        // start returns only after the count ends and handles queued events meanwhile, so this
        // zero-delay timer fires mid-count and tries a second start.
        QTimer::singleShot(0, [&] {
            countingSeen = command.isCounting();
            command.start();
        });
        command.start();

        QVERIFY(countingSeen);
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(state.totalText(), expectedCountResult(songs));
        expectEverythingBackToRest(state, command);
    }

    void listChangedDuringTheCountDoesNotChangeTheResult() {
        ScriptedPlatform platform;
        MainWindowState state;
        const QStringList songs{song("cbr-stereo.mp3"), song("vbr-mono.mp3"), song("cbr-mono.mp3")};
        state.resolved.append(songs);
        CountCommand command(state, platform);
        // The list is replaced mid-count; the total must still be that of the three songs the
        // count started with.
        QTimer::singleShot(0, [&] {
            state.resolved.clear();
            state.resolved.append(song("vbr-stereo.mp3"));
        });
        command.start();

        QCOMPARE(state.resolved.count(), 1); // the change itself stands
        QCOMPARE(state.totalText(), expectedCountResult(songs));
    }

    // With no SoX that can run, every song would add 0: the count says why and shows no total.
    void countWithoutARunnableSoxReportsAndShowsNoTotal_data() {
        QTest::addColumn<QByteArray>("standIn"); // the "sox" on PATH; none when empty
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        // The line column is the line number the error box must name; the reason is the box's
        // first line.
        QTest::newRow("none on PATH")
            << QByteArray() << 110
            << "SoX is not installed: no program \"sox\" was found on the PATH.";
        // A file marked executable whose bytes are not a program the system can start.
        QTest::newRow("not a program") << QByteArray("\x7f"
                                                     "ELF damaged")
                                       << 116
                                       << "SoX cannot run, so no song can be measured: %1 could "
                                          "not be started (%2).";
        QTest::newRow("fails") << QByteArray("#!/bin/sh\nexit 3\n") << 116
                               << "SoX cannot run, so no song can be measured: %1 ended with "
                                  "exit code 3.";
        QTest::newRow("crashes") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << 116
                                 << "SoX cannot run, so no song can be measured: %1 crashed.";
    }

    void countWithoutARunnableSoxReportsAndShowsNoTotal() {
        QFETCH(QByteArray, standIn);
        QFETCH(int, line);
        QFETCH(QString, reason);
        // A folder that becomes the whole PATH; in the "none on PATH" row it stays empty.
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString standInPath = bin.filePath(QStringLiteral("sox"));
        if (!standIn.isEmpty()) {
            QVERIFY(writeWholeFile(standInPath, standIn));
            QCOMPARE(::chmod(QFile::encodeName(standInPath).constData(), 0755), 0);
        }
        // Only the "not a program" reason has %2, filled with the system's own error text from a
        // failed start of the same file.
        if (reason.contains(QStringLiteral("%2"))) {
            // The system's own words for a file that is no program.
            QProcess probe;
            probe.start(standInPath, {});
            QVERIFY(!probe.waitForStarted());
            reason = reason.arg(standInPath, probe.errorString());
        } else if (reason.contains(QStringLiteral("%1"))) {
            reason = reason.arg(standInPath);
        }

        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{song("cbr-stereo.mp3"), song("cbr-mono.mp3")});
        state.setTotalText(QStringLiteral("the previous total"));
        CountCommand command(state, platform);
        command.start();
        // PATH is restored right after start, which has already finished the count.
        qputenv("PATH", path);

        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        // Only the first two lines are compared: the reason and the location line.
        QCOMPARE(boxes.first().text.section(u'\n', 0, 1),
                 reason +
                     QStringLiteral("\nin Tessivo2021/08/31.Form1.PushButton1_Click at line %1")
                         .arg(line));
        QCOMPARE(platform.messages.size(), 1); // no "Done."
        // The previous total is cleared rather than kept, since a total of zeros would mislead.
        QCOMPARE(state.totalText(), QString());
        expectEverythingBackToRest(state, command);
    }

    // Another user who takes the names the working folder could have (the old fixed one, and
    // one just like the user's own) changes nothing: the count makes a folder of its own and
    // leaves theirs alone. As root they are taken by "nobody"; a user who cannot act as another
    // takes them with what a user can plant: an open folder, a link, a file.
    void namesTakenByAnotherUserStopNothing() {
        const QString temp = m_temp->path();
        const QString uid = QString::number(::geteuid());
        // The bare name and two names with six-character suffixes in the form the working folders
        // take.
        const QStringList taken{temp + "/sundrask-" + uid, temp + "/sundrask-" + uid + "-AAAAAA",
                                temp + "/sundrask-" + uid + "-BBBBBB"};
        if (::geteuid() == 0) {
            // Everyone may create names in the temporary folder, as in /tmp.
            QCOMPARE(::chmod(QFile::encodeName(temp).constData(), 01777), 0);
            for (const QString& name : taken)
                QCOMPARE(
                    QProcess::execute("setpriv", {"--reuid=nobody", "--regid=nogroup",
                                                  "--clear-groups", "mkdir", "-m", "0700", name}),
                    0);
        } else {
            // Without root: an open folder, a link to it and a plain file, taking the three names.
            QVERIFY(QDir().mkdir(taken.at(0)));
            QCOMPARE(::chmod(QFile::encodeName(taken.at(0)).constData(), 0755), 0);
            QVERIFY(QFile::link(taken.at(0), taken.at(1)));
            QVERIFY(writeWholeFile(taken.at(2), "x"));
        }
        const QStringList songs{song("cbr-stereo.mp3"), song("cbr-mono.mp3")};
        const QString expected = expectedCountResult(songs);

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        CountCommand command(state, platform);
        command.start();

        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(state.totalText(), expected);
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        // Each taken name must still be there, as a link or an entry, and after they are removed
        // nothing else may remain.
        QStringList left = workingFilesLeftIn(temp);
        for (const QString& name : taken) {
            QVERIFY(left.removeOne(QFileInfo(name).fileName()));
            QVERIFY(QFileInfo(name).isSymLink() || QFileInfo(name).exists());
        }
        QCOMPARE(left, QStringList{});        // no working file is left
        QVERIFY(QDir(taken.at(0)).isEmpty()); // and none was ever put into theirs
        QVERIFY(!command.isCounting());
    }

    void startCountingButtonRunsTheCount() {
        ScriptedPlatform platform;
        MainWindowState state;
        MainWindow window(state, platform);
        // The window's state has no songs, so the click must reach the count and produce its "No
        // files added." message.
        window.startCountingButton->click();
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("No files added.")});
    }

private:
    QString song(const QString& name) const { return m_songs.filePath(name); }

    // Called after each count that ran: bar at 0 with its resting text, default pointer, no count
    // running and no working file left in the temporary folder.
    void expectEverythingBackToRest(const MainWindowState& state, const CountCommand& command) {
        QCOMPARE(state.progress.value(), 0);
        QCOMPARE(state.progress.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(!command.isCounting());
        QCOMPARE(workingFilesLeftIn(m_temp->path()), QStringList{}); // every working file is gone
    }

    // Replaced by init before every test, so no duration is ever taken from memory.
    TemporaryCacheHome m_cacheHome;
    // Made once for the whole test case; initTestCase fills it, and each test only reads it.
    QTemporaryDir m_songs;
    // The 36 generated songs in creation order; sharedRunGivesTheSerialTotal mixes other entries
    // into a copy.
    QStringList m_corpus;
    // Held by pointer so init can swap in a new folder, deleting the old one.
    std::unique_ptr<QTemporaryDir> m_temp;
};

QTEST_MAIN(CountCommandTest)
#include "test_count_command.moc"
