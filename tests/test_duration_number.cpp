// Reading the number a line of the duration file begins with.
#include "counting/results/DurationNumber.h"

#include <QTest>

#include <clocale>
#include <cmath>

using namespace sundrask;

// The number a line begins with, 0 when it begins with none.
double numberOf(const QString& line) {
    // leadingNumber gives an empty optional when the line has no leading number, and here that
    // becomes 0, so the rows below cannot tell "no number" apart from a literal zero.
    return leadingNumber(line).value_or(0.0);
}

class DurationNumberTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheLeadingNumber_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("number");
        auto row = [](const char* line, double number) {
            QTest::newRow(line) << QString::fromLatin1(line) << number;
        };
        row("2.532993", 2.532993);
        row("3.160000", 3.16);
        row("  12.5  ", 12.5);
        row("\t7", 7);
        row("+4.5", 4.5);
        row("-4.5", -4.5);
        // Whitespace inside the number is skipped, so "- 4 . 5" reads as -4.5 and "1 2 3.2 5" as
        // 123.25.
        row("- 4 . 5", -4.5);
        row("1 2 3.2 5", 123.25);
        row("1\t0", 10);
        row(".5", 0.5);
        row("5.", 5);
        row("1.5e2", 150);
        row("1.5E-1", 0.15);
        row("2 e 3", 2000);
        // An exponent counts only when digits follow it, so "2e", "2e+" and "2ex" all stop before
        // the e and give 2.
        row("2e", 2);
        row("2e+", 2);
        row("2ex", 2);
        // Reading stops at the first character that cannot continue the number, such as the second
        // point here or the comma in "3,5".
        row("1.2.3", 1.2);
        row("12abc", 12);
        row("3,5", 3);
        row("", 0);
        row("   ", 0);
        row("abc", 0);
        row(".", 0);
        row("-", 0);
        row("+.e5", 0);
        row("sox FAIL formats", 0);
        // A value too small for a double comes out as 0 through numberOf; the overflowing case is
        // checked in its own test below.
        row("1e-400", 0);
    }

    void readsTheLeadingNumber() {
        QFETCH(QString, line);
        QFETCH(double, number);
        QCOMPARE(numberOf(line), number);
    }

    void hugeNumberIsInfinite() {
        // Both a large exponent and 400 nines exceed the double range, so they must come out
        // infinite rather than absent, since absent would read as 0.
        QVERIFY(std::isinf(numberOf(QStringLiteral("1e400"))));
        QVERIFY(std::isinf(numberOf(QString(400, u'9'))));
    }

    void pointIsTheSeparatorWhateverTheLocale() {
        // A locale with a decimal comma, where one is installed; the reading must not care.
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        // setlocale's returned name may be overwritten by the next call, so it is copied before
        // switching, with "C" used when the query gives null.
        const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") &&
            !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
            QSKIP("no locale with a decimal comma is installed");
        const double read = numberOf(QStringLiteral("2.75"));
        // The locale is restored before the comparison because a failing QCOMPARE returns from the
        // slot and would leave the comma locale in place.
        std::setlocale(LC_NUMERIC, saved.constData());
        QCOMPARE(read, 2.75);
    }
};

QTEST_GUILESS_MAIN(DurationNumberTest)
#include "test_duration_number.moc"
