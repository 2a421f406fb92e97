// What one SoX start over a group of songs printed, read back song by song: when the output
// accounts for every song and when it does not; how songs are gathered into groups; and the
// progress read from the result files while they grow.
#include "counting/batch/GroupOutput.h"
#include "counting/batch/MeasuredSoFar.h"
#include "counting/batch/SongGroups.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace sundrask;

using Figures = QList<std::optional<double>>;
Q_DECLARE_METATYPE(std::optional<Figures>)

namespace {
const QString M = QLatin1String(MarkFigure);
const std::optional<double> Failed;
} // namespace

class GroupOutputTest : public QObject {
    Q_OBJECT
private slots:
    void figuresOfAGroup_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("songs");
        QTest::addColumn<std::optional<Figures>>("figures");
        const std::optional<Figures> unaccounted;
        QTest::newRow("all measured") << QStringList{"2.037007", M, "3.5", M} << 0 << 2
                                      << std::optional(Figures{2.037007, 3.5});
        QTest::newRow("first failed") << QStringList{M, "3.5", M, "1", M} << 1 << 3
                                      << std::optional(Figures{Failed, 3.5, 1.0});
        QTest::newRow("last failed") << QStringList{"2", M, "3.5", M, M} << 1 << 3
                                     << std::optional(Figures{2.0, 3.5, Failed});
        QTest::newRow("all failed")
            << QStringList{M, M, M} << 3 << 3 << std::optional(Figures{Failed, Failed, Failed});
        QTest::newRow("alone, failed")
            << QStringList{M} << 1 << 1 << std::optional(Figures{Failed});
        // With no failure the pairs are certain, whatever a song printed.
        QTest::newRow("a song lasting as long as the mark")
            << QStringList{M, M, "1", M} << 0 << 2 << std::optional(Figures{0.000001, 1.0});
        QTest::newRow("a figure that is not a number counts as a failure, as alone")
            << QStringList{"nan?", M} << 0 << 1 << std::optional(Figures{Failed});
        // Where a failure leaves the pairs uncertain, a song printing the mark's figure makes
        // one song too many.
        QTest::newRow("mark's figure beside a failure")
            << QStringList{M, M, M} << 1 << 2 << unaccounted;
        QTest::newRow("status above the failures (a song not closed)")
            << QStringList{"2", M, M} << 2 << 2 << unaccounted;
        QTest::newRow("status below the failures") << QStringList{M, M} << 1 << 2 << unaccounted;
        QTest::newRow("a line missing") << QStringList{"2", M, "3"} << 0 << 2 << unaccounted;
        QTest::newRow("a line too many")
            << QStringList{"2", M, "3", M, "4"} << 0 << 2 << unaccounted;
        QTest::newRow("two figures for one song")
            << QStringList{"2", "3", M, M} << 1 << 2 << unaccounted;
        QTest::newRow("killed by a signal")
            << QStringList{"2", M, "3", M} << 137 << 2 << unaccounted;
        QTest::newRow("no end line") << QStringList{"2", M} << -1 << 1 << unaccounted;
        QTest::newRow("nothing printed") << QStringList{} << 0 << 1 << unaccounted;
    }

    void figuresOfAGroup() {
        QFETCH(QStringList, lines);
        QFETCH(int, status);
        QFETCH(int, songs);
        QFETCH(std::optional<Figures>, figures);
        GroupOutput output{lines, status < 0 ? std::nullopt : std::optional<int>(status)};
        QCOMPARE(figuresOfGroup(output, songs), figures);
    }

    // A result file holds the groups of one interpreter one after the other; a group's end
    // line must name the group and end the line (a cut SoX line glued to it is no end).
    void resultFileIsSplitIntoGroups() {
        const QStringList file{"stray before any group",
                               "g 1",
                               "2",
                               M,
                               "e 1 0",
                               "g 3",
                               "1.5",
                               "1.5e 3 139",
                               "g 4",
                               M,
                               "e 5 1",
                               "g 6",
                               M,
                               "e 6 1",
                               "after the end",
                               "g 7",
                               "e 7 300"};
        QHash<qsizetype, GroupOutput> outputs;
        readGroupOutputs(file, outputs);
        QCOMPARE(outputs.keys().size(), 5);
        QCOMPARE(outputs.value(1).lines, (QStringList{"2", M}));
        QCOMPARE(outputs.value(1).status, std::optional<int>(0));
        QCOMPARE(outputs.value(3).lines, (QStringList{"1.5", "1.5e 3 139"}));
        QCOMPARE(outputs.value(3).status, std::nullopt);
        QCOMPARE(outputs.value(4).status, std::nullopt); // ended under another number
        QCOMPARE(outputs.value(6).lines, QStringList{M});
        QCOMPARE(outputs.value(6).status, std::optional<int>(1));
        QCOMPARE(outputs.value(7).status, std::nullopt); // no exit status is that large
    }

    void songsAreGroupedForEveryCore_data() {
        QTest::addColumn<int>("songs");
        QTest::addColumn<int>("interpreters");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("one song") << 1 << 2 << QList<int>{1};
        QTest::newRow("fewer songs than cores") << 3 << 8 << QList<int>{1, 1, 1};
        QTest::newRow("spread over two cores") << 150 << 2 << QList<int>{75, 75};
        QTest::newRow("full groups") << 250 << 1 << QList<int>{84, 84, 82};
        QTest::newRow("exactly full") << 200 << 2 << QList<int>{100, 100};
        QTest::newRow("one more than full") << 201 << 2 << QList<int>{67, 67, 67};
    }

    void songsAreGroupedForEveryCore() {
        QFETCH(int, songs);
        QFETCH(int, interpreters);
        QFETCH(QList<int>, sizes);
        QStringList paths;
        for (int i = 0; i < songs; ++i)
            paths << QStringLiteral("/m/%1.mp3").arg(i);
        const QList<QList<qsizetype>> groups = planSongGroups(paths, interpreters);
        QList<int> planned;
        qsizetype next = 0;
        for (const QList<qsizetype>& group : groups) {
            planned << static_cast<int>(group.size());
            for (const qsizetype index : group)
                QCOMPARE(index, next++); // in order, each once
        }
        QCOMPARE(planned, sizes);
        QCOMPARE(next, qsizetype(songs));
    }

    // A name SoX reads as a playlist is measured alone; long paths close a group early.
    void playlistsAloneAndLongPathsBounded() {
        const QStringList paths{"/m/a.mp3", "/m/list.M3U", "/m/b.mp3", "/m/c.pls", "/m/d.mp3"};
        QCOMPARE(planSongGroups(paths, 1), (QList<QList<qsizetype>>{{0}, {1}, {2}, {3}, {4}}));
        const QString longPath = u'/' + QString(4000, u'x') + QStringLiteral(".mp3");
        const QList<QList<qsizetype>> groups = planSongGroups(QStringList(20, longPath), 1);
        QVERIFY(groups.size() > 1);
        for (const QList<qsizetype>& group : groups)
            QVERIFY(group.size() * longPath.size() * 3 <= MostGroupPathBytes);
    }

    // The songs of the groups whose end line has arrived, read as the files grow; a line not yet
    // ended is held back until it is.
    void progressFollowsTheEndLines() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString first = folder.filePath(QStringLiteral("rate-0.txt"));
        const QString second = folder.filePath(QStringLiteral("rate-1.txt"));
        MeasuredSoFar measured({first, second}, {3, 5, 2});
        QCOMPARE(measured.songs(), qsizetype(0)); // no file yet
        QVERIFY(writeWholeFile(first, "g 1\n2\n" + M.toUtf8() + "\n"));
        QVERIFY(writeWholeFile(second, ""));
        QCOMPARE(measured.songs(), qsizetype(0));
        QFile grow(first);
        QVERIFY(grow.open(QIODevice::Append));
        grow.write("e 1 0\ne 3");
        grow.flush();
        QCOMPARE(measured.songs(), qsizetype(3));
        grow.write(" 0\n");
        grow.flush();
        QCOMPARE(measured.songs(), qsizetype(5));
        QVERIFY(writeWholeFile(second, "g 2\ne 2 5\ne 9 0\n"));
        QCOMPARE(measured.songs(), qsizetype(10));
    }
};

QTEST_GUILESS_MAIN(GroupOutputTest)
#include "test_group_output.moc"
