// The sort that lets window events run between its pieces: the order std::stable_sort gives, and
// never more than a piece of work between two calls, however many items there are.
#include "base/SortInPieces.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace sundrask;

namespace {
// A key with many equal ones, and where the item stood, which shows whether equal keys kept their
// order.
using Item = std::pair<int, int>;

QList<Item> shuffledItems(qsizetype count, int keys) {
    QRandomGenerator random(static_cast<quint32>(count));
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append({int(random.bounded(keys)), i});
    return items;
}

bool keyBefore(const Item& a, const Item& b) {
    return a.first < b.first;
}
} // namespace

class SortInPiecesTest : public QObject {
    Q_OBJECT
private slots:
    void theOrderOfAStableSort_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("keys");
        // Around the piece's size and its doublings, a last run shorter than the others, and
        // lists with few keys and with (almost) every key different.
        for (const int count : {0, 1, 2, 63, 64, 65, 127, 128, 129, 200, 1000, 4097, 20000})
            for (const int keys : {3, 1000000})
                QTest::addRow("%d items, %d keys", count, keys) << count << keys;
    }

    void theOrderOfAStableSort() {
        QFETCH(int, count);
        QFETCH(int, keys);
        QList<Item> items = shuffledItems(count, keys);
        QList<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), keyBefore);
        sortInPieces(items, keyBefore, [] {});
        QCOMPARE(items, expected);
    }

    // Texts, which are moved rather than copied: every one is still there, in order.
    void textsInOrder() {
        QStringList names;
        for (int i = 5000; i > 0; --i)
            names.append(QStringLiteral("song %1").arg(i * 7919 % 5003));
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end());
        sortInPieces(names, std::less<QString>(), [] {});
        QCOMPARE(names, expected);
    }

    void aLongSortIsCutIntoSmallPieces() {
        QList<Item> items = shuffledItems(100000, 1000000);
        qsizetype comparisons = 0;
        qsizetype sinceCall = 0;
        qsizetype longestPiece = 0;
        sortInPieces(
            items,
            [&](const Item& a, const Item& b) {
                ++comparisons;
                longestPiece = std::max(longestPiece, ++sinceCall);
                return keyBefore(a, b);
            },
            [&] { sinceCall = 0; });
        QVERIFY(std::is_sorted(items.begin(), items.end(), keyBefore));
        QVERIFY2(comparisons > 1000000, qPrintable(QString::number(comparisons)));
        QVERIFY2(longestPiece <= 1000, qPrintable(QString::number(longestPiece)));
    }

    // A sort abandoned half-way (the work it runs in must stop) ends cleanly.
    void aThrowBetweenPiecesAbandonsTheSort() {
        QStringList names;
        for (int i = 3000; i > 0; --i)
            names.append(QStringLiteral("name %1").arg(i));
        int calls = 0;
        bool thrown = false;
        try {
            sortInPieces(names, std::less<QString>(), [&] {
                if (++calls == 70) // in the merging, after the pieces
                    throw 1;
            });
        } catch (int) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(names.size(), 3000);
    }
};

QTEST_APPLESS_MAIN(SortInPiecesTest)
#include "test_sort_in_pieces.moc"
