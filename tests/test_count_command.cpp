// "Start Counting" end to end: real MP3 files measured by the real SoX.
#include "base/ApplicationTitle.h"
#include "base/MainWindowState.h"
#include "counting/CountCommand.h"
#include "counting/CountTime.h"
#include "counting/WorkingFiles.h"
#include "support/ScriptedPlatform.h"
#include "ui/Form1.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray runSox(const QStringList& arguments) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        qFatal("sox %s failed: %s", qPrintable(arguments.join(u' ')),
               sox.readAllStandardError().constData());
    return sox.readAllStandardOutput();
}

// The result text a count of these songs must give, from SoX's own figure for each.
QString expectedResult(const QStringList& songs) {
    double total = 0;
    for (const QString& song : songs)
        total += runSox({"--i", "-D", QFileInfo(song).absoluteFilePath()}).trimmed().toDouble();
    ScriptedPlatform platform;
    const QString clock = strCountTime(total, platform);
    return QStringLiteral("Total music collection time for %1 songs is:\n%2\n(%3)")
        .arg(songs.size())
        .arg(clock, strCountTimeWords);
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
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
        QVERIFY(QFile::copy(song("cbr-stereo.mp3"), song("|sox.mp3")));
        QFile garbage(song("garbage.mp3"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is no sound file\n");
        QCOMPARE(::mkfifo(QFile::encodeName(song("x.mp3")).constData(), 0644), 0);
        QVERIFY(QDir(m_songs.path()).mkdir(QStringLiteral("folder.mp3")));
    }

    void init() {
        m_temp.reset(new QTemporaryDir);
        QVERIFY(m_temp->isValid());
        qputenv("TEMP", QFile::encodeName(m_temp->path()));
        strCountTimeWords.clear();
    }

    void countsTheResolvedList_data() {
        QTest::addColumn<QStringList>("songs");
        QTest::newRow("mixed rates and channels")
            << QStringList{song("cbr-stereo.mp3"), song("cbr-mono.mp3"), song("vbr-mono.mp3"),
                           song("vbr-stereo.mp3")};
        QTest::newRow("one song") << QStringList{song("vbr-mono.mp3")};
        QTest::newRow("listed twice")
            << QStringList{song("cbr-stereo.mp3"), song("vbr-stereo.mp3"), song("cbr-stereo.mp3")};
        QTest::newRow("shell metacharacters") << QStringList{
            song("$(touch pwned).mp3"), song("`touch pwned`; rm -rf x.mp3"),
            song("it's \"quoted\" \\ $HOME.mp3"), song("two\nlines.mp3"), song("100%p.mp3")};
        QTest::newRow("relative names") << QStringList{"-n.mp3", "|sox.mp3", "cbr-mono.mp3"};
    }

    void countsTheResolvedList() {
        QFETCH(QStringList, songs);
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_songs.path()); // where the relative names are
        const QString expected = expectedResult(songs);

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(songs);
        state.setTotalText(QStringLiteral("the previous total"));
        CountCommand command(state, platform);
        command.PushButton1_Click();
        const bool ranSomething = QFile::exists(song("pwned")) || QFile::exists("pwned");
        QDir::setCurrent(before);

        QVERIFY2(platform.errorBoxes().isEmpty(), qPrintable(platform.messages.value(0).text));
        QCOMPARE(state.totalText(), expected);
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(platform.messages.first().title, applicationTitle());
        QVERIFY(!ranSomething);
        QVERIFY(QFile::exists(song("cbr-mono.mp3"))); // nothing was removed either
        expectEverythingBackToRest(state, command);
    }

    void filesSoxCannotMeasureAddNothingAndNeverBlock() {
        // Should a pipe block the count after all, a writer frees it so the test fails instead
        // of hanging.
        bool pipeBlocked = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, [&] {
            const int fd =
                ::open(QFile::encodeName(song("x.mp3")).constData(), O_WRONLY | O_NONBLOCK);
            pipeBlocked = fd >= 0;
            if (fd >= 0)
                ::close(fd);
        });
        rescue.start(15000);

        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{song("x.mp3"), song("garbage.mp3"), song("vbr-mono.mp3"),
                                          song("missing.mp3"), song("folder.mp3"),
                                          QStringLiteral("/dev/zero")});
        CountCommand command(state, platform);
        command.PushButton1_Click();
        rescue.stop();

        QVERIFY(!pipeBlocked);
        QVERIFY(platform.errorBoxes().isEmpty());
        const QString measured = expectedResult({song("vbr-mono.mp3")});
        QCOMPARE(state.totalText(),
                 QString(measured).replace(QStringLiteral(" 1 songs"), QStringLiteral(" 6 songs")));
        expectEverythingBackToRest(state, command);
    }

    void emptyListChangesNothing() {
        ScriptedPlatform platform;
        MainWindowState state;
        state.setTotalText(QStringLiteral("the previous total"));
        state.progress.setValue(40);
        CountCommand command(state, platform);
        QSignalSpy pointer(&state, &MainWindowState::pointerChanged);
        command.PushButton1_Click();

        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("No files added.")});
        QCOMPARE(platform.messages.first().title, applicationTitle());
        QCOMPARE(state.totalText(), QStringLiteral("the previous total"));
        QCOMPARE(state.progress.value(), 40);
        QCOMPARE(state.progress.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(pointer.size(), 0);
        QVERIFY(!command.isCounting());
        QVERIFY(!QFileInfo::exists(WorkingFiles::locate().folder()));
    }

    void progressNamesEachSongThenTheCount() {
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{song("cbr-mono.mp3"), song("100%p.mp3")});
        QSignalSpy texts(&state.progress, &ProgressState::textChanged);
        QSignalSpy values(&state.progress, &ProgressState::valueChanged);
        QSignalSpy pointer(&state, &MainWindowState::pointerChanged);
        CountCommand command(state, platform);
        command.PushButton1_Click();

        QStringList shown;
        for (const auto& change : texts)
            shown << change.first().toString();
        QCOMPARE(shown, (QStringList{"Processing: cbr-mono.mp3", "Processing: 100%p.mp3",
                                     "Processing: counting time for 2 songs...", "Progress Bar"}));
        QList<int> levels;
        for (const auto& change : values)
            levels << change.first().toInt();
        QCOMPARE(levels, (QList<int>{50, 100, 0}));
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
        QTimer::singleShot(0, [&] {
            countingSeen = command.isCounting();
            command.PushButton1_Click();
        });
        command.PushButton1_Click();

        QVERIFY(countingSeen);
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(state.totalText(), expectedResult(songs));
        expectEverythingBackToRest(state, command);
    }

    void listChangedDuringTheCountDoesNotChangeTheResult() {
        ScriptedPlatform platform;
        MainWindowState state;
        const QStringList songs{song("cbr-stereo.mp3"), song("vbr-mono.mp3"), song("cbr-mono.mp3")};
        state.resolved.append(songs);
        CountCommand command(state, platform);
        QTimer::singleShot(0, [&] {
            state.resolved.clear();
            state.resolved.append(song("vbr-stereo.mp3"));
        });
        command.PushButton1_Click();

        QCOMPARE(state.resolved.count(), 1); // the change itself stands
        QCOMPARE(state.totalText(), expectedResult(songs));
    }

    void countWithoutSoxReportsAndCleansUp() {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_temp->path()));
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{song("cbr-stereo.mp3"), song("cbr-mono.mp3")});
        CountCommand command(state, platform);
        command.PushButton1_Click();
        qputenv("PATH", path);

        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(
            QStringLiteral("\nin Tessivo2021/08/31.Form1.PushButton1_Click at line 110\n")));
        QCOMPARE(state.totalText(),
                 QStringLiteral("Total music collection time for 2 songs is:\n0:00:00.000\n"
                                "(0 Hours, 0 Minutes, 0.000 Seconds)"));
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        expectEverythingBackToRest(state, command);
    }

    void untrustworthyWorkingFolderIsRefusedOnce() {
        const QString folder = WorkingFiles::locate().folder();
        QVERIFY(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
        const mode_t before = modeOf(folder);
        ScriptedPlatform platform;
        MainWindowState state;
        state.resolved.append(QStringList{song("cbr-stereo.mp3"), song("cbr-mono.mp3")});
        CountCommand command(state, platform);
        command.PushButton1_Click();

        const auto boxes = platform.errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(folder));
        QVERIFY(boxes.first().text.contains(QStringLiteral(" at line 112\n")));
        QVERIFY(state.totalText().contains(QStringLiteral("\n0:00:00.000\n")));
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(modeOf(folder), before);
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(!command.isCounting());
        QCOMPARE(state.pointer(), WindowPointer::Default);
    }

    void startCountingButtonRunsTheCount() {
        ScriptedPlatform platform;
        MainWindowState state;
        Form1 form(state, platform);
        form.PushButton1->click();
        QCOMPARE(platform.plainMessageTexts(), QStringList{QStringLiteral("No files added.")});
    }

private:
    QString song(const QString& name) const { return m_songs.filePath(name); }

    void expectEverythingBackToRest(const MainWindowState& state, const CountCommand& command) {
        QCOMPARE(state.progress.value(), 0);
        QCOMPARE(state.progress.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(state.pointer(), WindowPointer::Default);
        QVERIFY(!command.isCounting());
        QVERIFY(QDir(m_temp->path()).isEmpty()); // every working file is gone
    }

    QTemporaryDir m_songs;
    std::unique_ptr<QTemporaryDir> m_temp;
};

QTEST_MAIN(CountCommandTest)
#include "test_count_command.moc"
