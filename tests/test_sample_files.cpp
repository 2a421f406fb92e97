// The sample files: the scrambling pair, the recorded sample list and the sample button.
#include "app/ProgramFolder.h"
#include "app/SampleFiles.h"
#include "app/ShiftScramble.h"
#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "support/ScriptedPlatform.h"
#include "support/TemporaryConfigHome.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace sundrask;

namespace {

// Builds a string of each character code from 1 to 255, the range scrambled text is checked to
// stay in; code 0 is left out.
QString everyCodeFrom1To255() {
    QString text;
    for (int code = 1; code <= 255; ++code)
        text += QChar(code);
    return text;
}

} // namespace

class SampleFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a new empty configuration, a fresh scripted platform and a new temporary
    // program folder. emplace destroys the previous folder, and the path is handed to the code
    // under test as its program folder.
    void init() {
        m_config.clear();
        m_platform = ScriptedPlatform();
        m_programFolder.emplace();
        QVERIFY(m_programFolder->isValid());
        setProgramFolderForTesting(m_programFolder->path());
    }

    // The texts reach past one byte (accented letters, CJK characters and an emoji). The keys
    // include a one-letter key and a key of high codes, and one row uses an empty text.
    void scramblingRoundTrips_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("every code 1..255") << everyCodeFrom1To255() << QStringLiteral("quarterm");
        QTest::newRow("non-ASCII path")
            << QStringLiteral("/home/zoë/Müsik/日本/🎵 a|b.mp3") << QStringLiteral("quarterm");
        QTest::newRow("one-letter key") << everyCodeFrom1To255() << QStringLiteral("z");
        QTest::newRow("key of high codes") << QStringLiteral("/a/b.mp3") << QStringLiteral("ÿþ");
        QTest::newRow("empty") << QString() << QStringLiteral("quarterm");
    }
    void scramblingRoundTrips() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        const QString scrambled = shiftEncode(text, key);
        // Even for text with codes above 255, each scrambled character stays within 1 to 255, and
        // decoding with the same key must give the text back.
        for (const QChar c : scrambled)
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        QCOMPARE(shiftDecode(scrambled, key), text);
    }

    // At byte level, encoding adds the key byte and wraps so results stay within 1 to 255: 0xff
    // plus 0x01 is 256, stored as 1. The key is reused from its start, so "aaaa" with key bytes 1
    // and 2 becomes "bcbc".
    void shiftsWrapWithin1To255_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("scrambled");
        QTest::newRow("sum of 256 becomes 1")
            << QByteArray("\xff") << QByteArray("\x01") << QByteArray("\x01");
        QTest::newRow("difference of 0 becomes 255")
            << QByteArray("\xff") << QByteArray("\xff") << QByteArray("\xff");
        QTest::newRow("key repeats")
            << QByteArray("aaaa") << QByteArray("\x01\x02") << QByteArray("bcbc");
        QTest::newRow("quarterm") << QByteArray("/a") << QByteArray("quarterm")
                                  << QByteArray("\xa0\xd6");
    }
    void shiftsWrapWithin1To255() {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, scrambled);
        QCOMPARE(shiftEncodeBytes(plain, key), scrambled);
        QCOMPARE(shiftDecodeBytes(scrambled, key), plain);
        // Decoding 1 with key 1 would give 0, which wraps to 255.
        QCOMPARE(shiftDecodeBytes(QByteArray("\x01"), QByteArray("\x01")), QByteArray("\xff"));
    }

    // Files created as b then a are recorded as a then b. The full paths are joined by a single
    // "|" with none after the last, scrambled with the key "quarterm" and stored under "Snapshot".
    void firstStartRecordsTheScrambledList() {
        const QString samples = m_programFolder->filePath(QStringLiteral("Samples"));
        QVERIFY(QDir().mkpath(samples));
        QVERIFY(writeWholeFile(samples + QStringLiteral("/b.mp3")));
        QVERIFY(writeWholeFile(samples + QStringLiteral("/a.mp3")));
        SettingsStore settings;
        recordSampleList(settings);
        const QString expected =
            samples + QStringLiteral("/a.mp3|") + samples + QStringLiteral("/b.mp3");
        const QString stored = settings.read(QStringLiteral("Snapshot"));
        QCOMPARE(stored, shiftEncode(expected, QStringLiteral("quarterm")));
        QCOMPARE(shiftDecode(stored, QStringLiteral("quarterm")), expected);
    }

    // Neither a missing nor an empty Samples folder leaves the key absent. Each records an empty
    // text, the second overwriting "old"; the "missing" default tells the two cases apart.
    void emptyOrMissingSamplesFolderRecordsEmptyText() {
        SettingsStore settings;
        recordSampleList(settings);
        QCOMPARE(settings.read(QStringLiteral("Snapshot"), QStringLiteral("missing")), QString());
        QVERIFY(QDir().mkpath(m_programFolder->filePath(QStringLiteral("Samples"))));
        settings.write(QStringLiteral("Snapshot"), QStringLiteral("old"));
        recordSampleList(settings);
        QCOMPARE(settings.read(QStringLiteral("Snapshot"), QStringLiteral("missing")), QString());
    }

    void buttonAddsEachSampleOnceAndAsksEachTime() {
        const QString samples = m_programFolder->filePath(QStringLiteral("Samples"));
        QVERIFY(QDir().mkpath(samples));
        // Names this system allows that a plain "|" join or a one-byte code page would break.
        const QStringList names{"one.mp3", "two|three.mp3", "Müsik 🎵.mp3"};
        for (const QString& name : names)
            QVERIFY(writeWholeFile(samples + u'/' + name));
        SettingsStore settings;
        recordSampleList(settings);
        // one.mp3 is removed after the list was recorded, so loading must skip a recorded sample
        // that no longer exists.
        QVERIFY(QFile::remove(samples + QStringLiteral("/one.mp3")));

        MainWindowState state;
        state.files.append(QStringLiteral("/mine.mp3"));
        // One No per load, because the question comes each time the samples are loaded.
        m_platform.messageAnswers << MessageAnswer::No << MessageAnswer::No;
        loadSampleFiles(state, m_platform, settings);
        loadSampleFiles(state, m_platform, settings);

        // In listing order, which sorts names ignoring case.
        const QStringList expected{"/mine.mp3", samples + QStringLiteral("/Müsik 🎵.mp3"),
                                   samples + QStringLiteral("/two|three.mp3")};
        // Loading twice adds each remaining sample once, after the file already in the list, and
        // leaves out one.mp3, which was deleted after recording.
        QCOMPARE(state.files.texts(), expected);
        QCOMPARE(m_platform.messages.size(), 2);
        for (const MessageRequest& question : m_platform.messages) {
            QCOMPARE(question.text,
                     QStringLiteral("Would you like this software to open the folder where "
                                    "these sample files are stored (so that you can view them "
                                    "before working with them)?"));
            QCOMPARE(question.title, applicationTitle());
            QCOMPARE(question.buttons, MessageButtons::YesNo);
            QCOMPARE(question.icon, MessageIcon::None);
        }
        // Answering No opens nothing.
        QVERIFY(m_platform.openedUrls.isEmpty());
    }

    void yesOpensTheSamplesFolder() {
        MainWindowState state;
        SettingsStore settings;
        m_platform.messageAnswers << MessageAnswer::Yes;
        loadSampleFiles(state, m_platform, settings);
        // A Yes opens the program folder's Samples subfolder as a local-file URL, trailing slash
        // included, even when no sample was recorded.
        QCOMPARE(m_platform.openedUrls,
                 QList<QUrl>{
                     QUrl::fromLocalFile(m_programFolder->path() + QStringLiteral("/Samples/"))});
    }

    // Nothing recorded: the default "False" unscrambles to no file; the question still comes.
    void nothingRecordedAddsNothingAndStillAsks() {
        MainWindowState state;
        SettingsStore settings;
        m_platform.messageAnswers << MessageAnswer::No;
        loadSampleFiles(state, m_platform, settings);
        QVERIFY(state.files.isEmpty());
        QCOMPARE(m_platform.messages.size(), 1);
        QVERIFY(m_platform.errorBoxes().isEmpty());
    }

    // An unreadable store: the box names step 100, the question is skipped, the resolved list
    // is still rebuilt at step 102.
    void unreadableStoreIsReportedAndTheListStillRebuilt() {
        // Each read throws, so loading the recorded list fails at its first step.
        struct UnreadableStore : SettingsStore {
            QString read(const QString&, const QString&) const override {
                throw Failure(QStringLiteral("Input/output error"));
            }
        } settings;
        MainWindowState state;
        state.files.append(QStringLiteral("/mine.mp3"));
        loadSampleFiles(state, m_platform, settings);
        // The single message is the error box; the question that would follow is not shown.
        QCOMPARE(m_platform.messages.size(), 1);
        const QString box = m_platform.errorBoxes().value(0).text;
        QVERIFY(box.startsWith(QStringLiteral("Input/output error\n")));
        QVERIFY(box.contains(QLatin1String(ErrorLocation::LoadSamples) +
                             QStringLiteral("at line 100")));
        // The resolved list is still rebuilt from the files list, which here holds only
        // "/mine.mp3".
        QCOMPARE(state.resolved.texts(), QStringList{QStringLiteral("/mine.mp3")});
    }

private:
    TemporaryConfigHome m_config;
    // Held in an optional so that init can replace it with a new temporary folder for each test.
    std::optional<QTemporaryDir> m_programFolder;
    ScriptedPlatform m_platform;
};

QTEST_MAIN(SampleFilesTest)
#include "test_sample_files.moc"
