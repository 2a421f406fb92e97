// The application title derived from the product name.
#include "base/ApplicationTitle.h"

#include <QTest>

using namespace sundrask;

class ApplicationTitleTest : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the rule: with more than one word, the last word is dropped once, then words
    // keep being dropped while the title is over 40 characters. "…total playing time" is 41
    // characters, so it also loses "time", leaving 36. "abcdefghij abcdefghij abcdefghij abcdefg"
    // is 10+1+10+1+10+1+7 = 40 and stays.
    void derivesTitle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("one word keeps the whole name") << "Sundrask"
                                                       << "Sundrask";
        QTest::newRow("two words lose the last") << "Sundrask Counter"
                                                 << "Sundrask";
        QTest::newRow("three words lose only the last") << "Total MP3 Time"
                                                        << "Total MP3";
        QTest::newRow("long name is cut until 40 or fewer")
            << "Sundrask the very best total playing time counter for collections"
            << "Sundrask the very best total playing";
        QTest::newRow("exactly 40 after one cut stays")
            << "abcdefghij abcdefghij abcdefghij abcdefg tail"
            << "abcdefghij abcdefghij abcdefghij abcdefg";
    }
    void derivesTitle() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(deriveApplicationTitle(name), title);
        // This checks the table itself: no expected title may exceed 40 characters.
        QVERIFY(title.size() <= 40);
    }
};

QTEST_GUILESS_MAIN(ApplicationTitleTest)
#include "test_application_title.moc"
