// The settings store: exact texts both ways, defaults, damaged files, failures.
#include "base/ErrorTrap.h"
#include "base/SettingsStore.h"
#include "support/TemporaryConfigHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

using namespace sundrask;

namespace {

// Builds the 255 characters with codes 1 through 255 in order, leaving out NUL. That covers every
// other control code and all of Latin-1, and each must survive the store's writing and reading.
QString everyCodeFrom1To255() {
    QString text;
    for (int code = 1; code <= 255; ++code)
        text += QChar(code);
    return text;
}

// Reads a value from a copy of the settings file, so QSettings parses the bytes on disk instead
// of answering from its in-process cache of what was just written.
QString readBackFromDisk(const QString& settingsFile, const QString& key) {
    // The copy sits beside the settings file. A leftover from an earlier call is removed first
    // because QFile::copy does not overwrite an existing file.
    const QString copy = settingsFile + QStringLiteral(".copy.ini");
    QFile::remove(copy);
    if (!QFile::copy(settingsFile, copy))
        return QStringLiteral("<copy failed>");
    QSettings parsed(copy, QSettings::IniFormat);
    // Keys are looked up inside the Sundrask section, the one the store writes, as the [Sundrask]
    // header check below shows.
    const QString text = parsed.value(QStringLiteral("Sundrask/") + key).toString();
    QFile::remove(copy);
    return text;
}

} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from an emptied configuration home, so no value or damaged file left by an
    // earlier test or data row is read back.
    void init() { m_config.clear(); }

    void textsComeBackUnchanged_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("every code 1..255") << everyCodeFrom1To255();
        QTest::newRow("codes 1..255 backwards") << [] {
            QString text = everyCodeFrom1To255();
            std::reverse(text.begin(), text.end());
            return text;
        }();
        // Text that already looks like escapes, quotes, separators, a comment sign and a section
        // header must be stored as itself and never interpreted on the way back.
        QTest::newRow("escape-like text") << QStringLiteral("\\x41\\n\\\"@@;,=#[x]");
        // The literal is split because a C++ hex escape takes every hex digit that follows.
        // Written as one piece, \x01abc would become a single character, and so would \x1fF0.
        QTest::newRow("control code before hex digits") << QStringLiteral("\x01"
                                                                          "abc\x1f"
                                                                          "F0");
        QTest::newRow("leading and trailing blanks") << QStringLiteral("  /a b/  ");
        // In INI files QSettings marks typed values with @ByteArray(; plain text of that shape
        // must still come back as text.
        QTest::newRow("looks like a typed value") << QStringLiteral("@ByteArray(x)");
        QTest::newRow("comma and semicolon") << QStringLiteral("/m/a,b;c/;/d/;");
        QTest::newRow("beyond Latin-1") << QStringLiteral("/música/日本/🎵 song.mp3");
        // An empty value is still a value, so read must give it back instead of the "default"
        // passed below.
        QTest::newRow("empty") << QString();
    }
    void textsComeBackUnchanged() {
        QFETCH(QString, text);
        SettingsStore store;
        store.write(QStringLiteral("Snapshot"), text);
        // Checked twice, once through the store and once by parsing a fresh copy of the file, so a
        // value that survives only in memory fails.
        QCOMPARE(store.read(QStringLiteral("Snapshot"), QStringLiteral("default")), text);
        QCOMPARE(readBackFromDisk(m_config.settingsFile(), QStringLiteral("Snapshot")), text);
    }

    void storesUnderHalvornSundrask() {
        SettingsStore store;
        store.write(QStringLiteral("Files"), QStringLiteral("/a.mp3||MySeparator12||"));
        // fileName is static, and it must point at the file inside the temporary configuration
        // home.
        QCOMPARE(SettingsStore::fileName(), m_config.settingsFile());
        QFile file(m_config.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The file must begin with the [Sundrask] section and hold the value unquoted and
        // unescaped, byte for byte as written.
        QVERIFY(content.startsWith("[Sundrask]\n"));
        QVERIFY(content.contains("Files=/a.mp3||MySeparator12||"));
    }

    void missingKeyGivesTheDefaultButEmptyValueStaysEmpty() {
        SettingsStore store;
        // A missing key yields the given default. A key written with empty text yields empty text,
        // not the default.
        QCOMPARE(store.read(QStringLiteral("Snapshot"), QStringLiteral("False")),
                 QStringLiteral("False"));
        store.write(QStringLiteral("Snapshot"), QString());
        QCOMPARE(store.read(QStringLiteral("Snapshot"), QStringLiteral("False")), QString());
    }

    // Whatever still parses is read; nothing throws.
    void damagedFileReadsWhatItCan_data() {
        // Each row gives the raw file bytes and what Files and ListView3 must read as. An empty
        // expected value means nothing usable is found for that key.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("folders");
        QTest::newRow("stray lines and a broken section header")
            << QByteArray("[Sundrask]\nFiles=/a.mp3||MySeparator12||\ngarbage line\n"
                          "[Sundrask\nListView3=\"/m/;\"\n")
            << QStringLiteral("/a.mp3||MySeparator12||") << QStringLiteral("/m/;");
        // A hand edit without quotes: the comma makes a list, which is put back together.
        QTest::newRow("unquoted comma")
            << QByteArray("[Sundrask]\nListView3=/a,b/\n") << QString() << QStringLiteral("/a,b/");
        // The bytes 0xff and 0xfe are not valid UTF-8. Each is read as U+FFFD, and the rest of
        // that line and the next key still read correctly.
        QTest::newRow("invalid UTF-8")
            << QByteArray("[Sundrask]\nFiles=/\xff\xfe.mp3||MySeparator12||\nListView3=/m/\n")
            << QStringLiteral("/\uFFFD\uFFFD.mp3||MySeparator12||") << QStringLiteral("/m/");
        // The length of nine is given explicitly so that the leading NUL is kept. No key parses,
        // so both reads come back empty.
        QTest::newRow("binary noise")
            << QByteArray("\x00\x01\xff[\n=\n\x7f", 9) << QString() << QString();
        // 4 << 20 is 4,194,304, so the value is four MiB of 'x' and must be read back whole.
        QTest::newRow("huge value") << QByteArray("[Sundrask]\nFiles=") + QByteArray(4 << 20, 'x')
                                    << QString(4 << 20, u'x') << QString();
    }
    void damagedFileReadsWhatItCan() {
        QFETCH(QByteArray, content);
        QFETCH(QString, files);
        QFETCH(QString, folders);
        // The damaged bytes are put in place before the store exists, so the store meets them on
        // its first read.
        QVERIFY(m_config.writeSettingsFile(content));
        SettingsStore store;
        QCOMPARE(store.read(QStringLiteral("Files")), files);
        QCOMPARE(store.read(QStringLiteral("ListView3")), folders);
        // Writing into a damaged file must still work, and that write must not lose the Files
        // value that was read before it.
        store.write(QStringLiteral("Snapshot"), QStringLiteral("after"));
        QCOMPARE(store.read(QStringLiteral("Snapshot")), QStringLiteral("after"));
        QCOMPARE(store.read(QStringLiteral("Files")), files);
    }

    // Root may read and write anything, so the store is made unusable another way: its file is
    // a folder.
    void unusableStoreThrowsWithTheSystemsReason() {
        // The settings file's path becomes a folder, so reading and writing both fail whatever the
        // user's permissions are.
        QFile::remove(m_config.settingsFile());
        QVERIFY(QDir().mkpath(m_config.settingsFile()));
        SettingsStore store;
        QString readFailure;
        // Read and write are each tried on their own, so a failing read does not stop the write
        // from being tried. A call that does not throw leaves its text empty and fails the checks
        // below.
        try {
            store.read(QStringLiteral("Files"));
        } catch (const Failure& failure) {
            readFailure = failure.description();
        }
        QString writeFailure;
        try {
            store.write(QStringLiteral("Files"), QStringLiteral("x"));
        } catch (const Failure& failure) {
            writeFailure = failure.description();
        }
        // The folder is removed before the checks, because a failing QVERIFY returns at once and
        // would leave the folder in the way of later tests.
        QVERIFY(QDir(m_config.settingsFile()).removeRecursively());
        QVERIFY2(readFailure.contains(QStringLiteral("directory")), qPrintable(readFailure));
        QVERIFY2(writeFailure.contains(QStringLiteral("directory")), qPrintable(writeFailure));
    }

private:
    // The temporary configuration home shared by every test in this class; init empties it before
    // each one.
    TemporaryConfigHome m_config;
};

QTEST_MAIN(SettingsStoreTest)
#include "test_settings_store.moc"
