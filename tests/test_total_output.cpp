// What "sundrask --total" reads and writes, short of counting: its command line, the JSON text
// and the terminal form of paths (both must keep every byte of a name), the reasons a path is
// left out, the progress text, and the whole JSON object and report text of a count.
#include "app/CommandLine.h"
#include "app/total/LeftOutReason.h"
#include "app/total/TerminalProgress.h"
#include "app/total/TotalReport.h"
#include "base/SilentPlatform.h"
#include "export/JsonText.h"
#include "export/TerminalPath.h"
#include "support/TempTree.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <limits>

using namespace sundrask;

namespace {
// The bytes bash makes of a word, e.g. of the $'...' form.
QByteArray bashWord(const QByteArray& word) {
    // The word is appended to the command without quoting, so bash decodes a $'...' form itself
    // and printf hands back the resulting bytes. The wait for bash is capped at 10 seconds.
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), QString::fromUtf8("printf %s " + word)});
    bash.waitForFinished(10000);
    return bash.readAllStandardOutput();
}

// A path back from its JSON form: a string, or {"base64": ...}.
QByteArray pathFromJson(const QJsonValue& value) {
    // The reverse of the two JSON forms. A string is taken back as UTF-8; otherwise the object's
    // "base64" member is decoded, and Latin-1 suffices because base64 text is ASCII.
    if (value.isString())
        return value.toString().toUtf8();
    return QByteArray::fromBase64(
        value.toObject().value(QStringLiteral("base64")).toString().toLatin1());
}
} // namespace

class TotalOutputTest : public QObject {
    Q_OBJECT
private slots:
    // Options may come before or after the path. With no path, the request is still a total but a
    // usage error. An unknown option gives a usage error without a total. After "--", "--total" is
    // only a path, and --json alone does not ask for a total.
    void commandLineForTheTotal_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("total");
        QTest::addColumn<bool>("usageError");
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("songs");
        QTest::addRow("plain") << QStringList{"--total", "a"} << true << false << false << false
                               << false;
        QTest::addRow("every option, after the path")
            << QStringList{"a", "--total", "--songs", "--json", "--quiet"} << true << false << true
            << true << true;
        QTest::addRow("no path") << QStringList{"--total", "--json"} << true << true << true
                                 << false << false;
        QTest::addRow("unknown option")
            << QStringList{"--total", "--bogus", "a"} << false << true << false << false << false;
        QTest::addRow("--total after -- is a path")
            << QStringList{"--", "--total"} << false << false << false << false << false;
        QTest::addRow("--json without --total")
            << QStringList{"--json", "a"} << false << false << false << false << false;
    }
    void commandLineForTheTotal() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, total);
        QFETCH(bool, usageError);
        // The program name is put in front, as it would be in argv.
        const CommandLineRequest request = readCommandLine(QStringList{"sundrask"} + arguments);
        QCOMPARE(request.total, total);
        QCOMPARE(!request.totalUsageError.isEmpty(), usageError);
        // The option flags are compared only for a total, since they are unused otherwise.
        if (total) {
            QVERIFY(!request.opensWindow);
            QTEST(request.totalOptions.json, "json");
            QTEST(request.totalOptions.quiet, "quiet");
            QTEST(request.totalOptions.songs, "songs");
        }
        // Options meant for the total never open a window without it.
        if (arguments.first() == QLatin1String("--json"))
            QVERIFY(!request.opensWindow);
    }

    // The raw arguments drop options and keep every path byte for byte: "-", the empty string,
    // invalid UTF-8, and everything after "--", even "-x" and "--songs". The parser must find as
    // many positional arguments in the decoded form, so both lists line up entry by entry.
    void pathArgumentsKeepTheirBytes() {
        const QList<QByteArray> arguments{"sundrask", "--total", "a.mp3", "-",  "\xff\xfe.mp3",
                                          "",         "--json",  "--",    "-x", "--songs"};
        const QList<QByteArray> expected{"a.mp3", "-", "\xff\xfe.mp3", "", "-x", "--songs"};
        QCOMPARE(pathArgumentBytes(arguments), expected);
        // The same arguments, in the same order, as the parser's own.
        QStringList decoded;
        for (const QByteArray& argument : arguments)
            decoded.append(QString::fromUtf8(argument));
        QCommandLineParser parser;
        describeCommandLine(parser);
        QVERIFY(parser.parse(decoded));
        QCOMPARE(parser.positionalArguments().size(), expected.size());
    }

    void jsonPathsKeepEveryByte_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("json");
        QTest::addRow("plain") << QByteArray("/m/a b.mp3") << QByteArray("\"/m/a b.mp3\"");
        QTest::addRow("quotes, backslash, controls")
            << QByteArray("/m/\"q\"\\\n\t\r\b\f\x01\x1f\x7f.mp3")
            << QByteArray("\"/m/\\\"q\\\"\\\\\\n\\t\\r\\b\\f\\u0001\\u001f"
                          "\x7f"
                          ".mp3\"");
        QTest::addRow("UTF-8") << QByteArray("/m/Sigur Rós ♫.mp3")
                               << QByteArray("\"/m/Sigur Rós ♫.mp3\"");
        QTest::addRow("not UTF-8")
            << QByteArray("/m/\xff.mp3") << QByteArray("{\"base64\":\"L20v/y5tcDM=\"}");
        QTest::addRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QByteArray("{\"base64\":\"7aCA\"}");
        QTest::addRow("overlong slash")
            << QByteArray("\xc0\xaf") << QByteArray("{\"base64\":\"wK8=\"}");
    }
    void jsonPathsKeepEveryByte() {
        QFETCH(QByteArray, path);
        QByteArray json;
        appendJsonPath(json, path);
        QTEST(json, "json");
        // The fragment is wrapped in an array because QJsonDocument::fromJson needs an array or
        // object at the top level.
        const QJsonDocument parsed = QJsonDocument::fromJson("[" + json + "]");
        QVERIFY(parsed.isArray());
        QCOMPARE(pathFromJson(parsed.array().at(0)), path);
    }

    // Whole milliseconds print as seconds with three decimals: 5 gives 0.005, and -1500 keeps its
    // sign as -1.500. wholeMilliseconds goes the other way. 5.0005 s lies midway between 5000 and
    // 5001 ms and goes to the even 5000; 59.9996 s rounds to 60000 ms. A value too large, or NaN,
    // has no result.
    void jsonMillisecondsHaveThreeDecimals() {
        QCOMPARE(jsonMilliseconds(2851250), QByteArray("2851.250"));
        QCOMPARE(jsonMilliseconds(5), QByteArray("0.005"));
        QCOMPARE(jsonMilliseconds(0), QByteArray("0.000"));
        QCOMPARE(jsonMilliseconds(-1500), QByteArray("-1.500"));
        // Rounded as the clock text rounds: half to even, a whole thousand carried.
        QCOMPARE(wholeMilliseconds(5.0005), std::optional<qint64>(5000));
        QCOMPARE(wholeMilliseconds(59.9996), std::optional<qint64>(60000));
        QCOMPARE(wholeMilliseconds(1e300), std::nullopt);
        QCOMPARE(wholeMilliseconds(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    }

    // Plain printable text, quotes included, is shown as it is. A line break, tab, backslash,
    // escape, invalid or truncated UTF-8, or a C1 control such as U+0085 turns the whole path into
    // bash's $'...' form, with \xHH for bytes. Valid UTF-8 such as é stays raw beside the escapes.
    void terminalPathsAreOneLineAndGiveTheirBytesBack_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("shown");
        QTest::addRow("plain, quotes and spaces")
            << QByteArray("/m/it's a \"song\".mp3") << QByteArray("/m/it's a \"song\".mp3");
        QTest::addRow("UTF-8") << QByteArray("/m/Rós.mp3") << QByteArray("/m/Rós.mp3");
        QTest::addRow("line break")
            << QByteArray("/m/new\nline's.mp3") << QByteArray("$'/m/new\\nline\\'s.mp3'");
        QTest::addRow("tab, backslash, escape")
            << QByteArray("/m/a\tb\\c\x1b.mp3") << QByteArray("$'/m/a\\tb\\\\c\\x1b.mp3'");
        QTest::addRow("not UTF-8, kept UTF-8 beside it")
            << QByteArray("/m/\xff\xfeé.mp3") << QByteArray("$'/m/\\xff\\xfeé.mp3'");
        QTest::addRow("C1 control")
            << QByteArray("/m/\xc2\x85x") << QByteArray("$'/m/\\xc2\\x85x'");
        QTest::addRow("truncated sequence at the end")
            << QByteArray("/m/\n\xe2\x99") << QByteArray("$'/m/\\n\\xe2\\x99'");
    }
    void terminalPathsAreOneLineAndGiveTheirBytesBack() {
        QFETCH(QByteArray, path);
        const QByteArray shown = terminalPath(path);
        QTEST(shown, "shown");
        // Every form must fit on one line. Only the $'...' form is meant for the shell, so only it
        // is checked by letting bash decode it back to the original bytes.
        QVERIFY(!shown.contains('\n'));
        if (shown.startsWith("$'"))
            QCOMPARE(bashWord(shown), path);
    }

    // The reason is judged from the bytes as given and from the path on disk. An empty path and
    // invalid UTF-8 are judged from the bytes alone, with no path, and a name under a regular file
    // counts as not existing.
    void leftOutPathsSayWhy() {
        TempTree tree;
        QVERIFY(tree.file("notes.txt"));
        QVERIFY(tree.folder(".hidden"));
        QVERIFY(tree.pipe("pipe.mp3"));
        const auto reason = [&](const QString& relative) {
            return leftOutReason(relative.toUtf8(), tree.path(relative));
        };
        QCOMPARE(reason("notes.txt"), QStringLiteral("is neither an MP3 file nor a folder"));
        QCOMPARE(reason(".hidden"), QStringLiteral("is a hidden folder"));
        QCOMPARE(reason("pipe.mp3"), QStringLiteral("is not a regular file"));
        QCOMPARE(reason("gone.mp3"), QStringLiteral("does not exist"));
        QCOMPARE(reason("notes.txt/inside.mp3"), QStringLiteral("does not exist"));
        QCOMPARE(leftOutReason("", QString()), QStringLiteral("is an empty path"));
        QCOMPARE(leftOutReason("\xff.mp3", QString()),
                 QStringLiteral("has a name that is not valid UTF-8"));
    }

    // With none measured there is no estimate, nor once every song is measured. Both estimates
    // shown are one second above the plain proportion: 18 s shows as 0:00:19, and 7200 s as
    // 2:00:01.
    void progressTellsSongsAndTimeLeft() {
        QCOMPARE(measuringProgressText(0, 10000, 0), QStringLiteral("Measured 0 of 10000 songs"));
        // 1000 songs in 2 s: 9000 more take 18 s.
        QCOMPARE(measuringProgressText(1000, 10000, 2000),
                 QStringLiteral("Measured 1000 of 10000 songs, about 0:00:19 left"));
        QCOMPARE(measuringProgressText(1, 7201, 1000),
                 QStringLiteral("Measured 1 of 7201 songs, about 2:00:01 left"));
        QCOMPARE(measuringProgressText(10, 10, 5000), QStringLiteral("Measured 10 of 10 songs"));
    }

    // Song 1 is measured, song 2 is not, and song 3 is measured and overruled; song numbers start
    // at 1 here. In the JSON, 2.0004 s prints as 2.000 and the total 63.2504 as 63.250. The
    // unmeasured song appears under not_measured and as a null duration.
    void aCountsWholeReport() {
        SilentPlatform platform;
        TotalReport report;
        report.findings.hasTotal = true;
        report.findings.songs = {"/m/a.mp3", "/m/new\nline.mp3", "/m/liar.mp3"};
        report.findings.results = SongResults(3);
        report.findings.results.setMeasured(1, 61.25);
        report.findings.results.setMeasured(3, 2.0004);
        report.findings.totalSeconds = 63.2504;
        report.findings.overruled = {3};
        report.time = countTimeText(report.findings.totalSeconds, platform);
        report.totalText = QStringLiteral("Total music collection time for 3 songs is:\n") +
                           report.time.clock + QStringLiteral("\n(") + report.time.words + u')';
        report.leftOut = {{"\xff.mp3", "has a name that is not valid UTF-8"},
                          {"notes.txt", "is neither an MP3 file nor a folder"}};
        report.repeated = {{"/m/a.mp3", "/m/a.mp3"}, {"/link/new\nline.mp3", "/m/new\nline.mp3"}};

        QCOMPARE(totalJson(report, true),
                 QByteArray(
                     "{\"songs\":3,\"seconds\":63.250,\"clock\":\"0:01:03.250\","
                     "\"words\":\"0 Hours, 1 Minutes, 3.250 Seconds\","
                     "\"not_measured\":[\"/m/new\\nline.mp3\"],\"overruled\":[\"/m/liar.mp3\"],"
                     "\"repeated\":[{\"path\":\"/m/a.mp3\",\"counted_as\":\"/m/a.mp3\"},"
                     "{\"path\":\"/link/new\\nline.mp3\",\"counted_as\":\"/m/new\\nline.mp3\"}],"
                     "\"left_out\":[{\"path\":{\"base64\":\"/y5tcDM=\"},"
                     "\"reason\":\"has a name that is not valid UTF-8\"},"
                     "{\"path\":\"notes.txt\",\"reason\":\"is neither an MP3 file nor a folder\"}],"
                     "\"durations\":[{\"path\":\"/m/a.mp3\",\"seconds\":61.250},"
                     "{\"path\":\"/m/new\\nline.mp3\",\"seconds\":null},"
                     "{\"path\":\"/m/liar.mp3\",\"seconds\":2.000}]}"
                     "\n"));
        // Without the flag the per-song durations are left out.
        QVERIFY(!totalJson(report, false).contains("durations"));

        // Each song gets one line of its length and path, separated by a tab; "-" stands for a
        // length that was not measured, and the path is in its terminal form. The total text
        // follows.
        QCOMPARE(totalText(report, true, platform),
                 QByteArray("0:01:01.250\t/m/a.mp3\n"
                            "-\t$'/m/new\\nline.mp3'\n"
                            "0:00:02.000\t/m/liar.mp3\n"
                            "Total music collection time for 3 songs is:\n"
                            "0:01:03.250\n"
                            "(0 Hours, 1 Minutes, 3.250 Seconds)\n"));
        // A repeated path that equals the one it was counted as is listed alone, without "(counted
        // as ...)".
        QCOMPARE(
            totalReports(report),
            QByteArray("SoX could not measure 1 of the 3 songs:\n"
                       "$'/m/new\\nline.mp3'\n"
                       "\n"
                       "1 of the 3 songs have a length tag or header that disagrees with their "
                       "audio; their audio was measured:\n"
                       "/m/liar.mp3\n"
                       "\n"
                       "2 songs are listed more than once; each was counted once.\n"
                       "/m/a.mp3\n"
                       "$'/link/new\\nline.mp3' (counted as $'/m/new\\nline.mp3')\n"));
        QCOMPARE(leftOutLine(report.leftOut.first()),
                 QByteArray("sundrask: $'\\xff.mp3' has a name that is not valid UTF-8; left out"));
    }

    // All 25 songs are unmeasured, so the report is one heading and 25 paths, which makes the 26
    // line ends. No path is cut short behind a "more" line.
    void everyPathOfALongReportIsNamed() {
        TotalReport report;
        report.findings.hasTotal = true;
        report.findings.results = SongResults(25);
        for (int i = 1; i <= 25; ++i)
            report.findings.songs.append(QStringLiteral("/m/%1.mp3").arg(i));
        const QByteArray reports = totalReports(report);
        QCOMPARE(reports.count('\n'), 26);
        QVERIFY(reports.endsWith("/m/25.mp3\n"));
        QVERIFY(!reports.contains("more"));
    }
};

QTEST_GUILESS_MAIN(TotalOutputTest)
#include "test_total_output.moc"
