/*
 * Checks how numbers become text and text becomes numbers, with tables of inputs and expected
 * results. Two ways of rounding to two decimals are held apart: one works on the exact binary
 * value and sends ties to the even digit, the other works on the shortest decimal text and sends
 * halves away from zero. The parser and the two converters to a decimal comma must return no value
 * for text they do not accept, not a partial result. The functions under test use std::string, so
 * the tests convert from and to QString around each call. No state is shared between the tests.
 */
#include "numbers/numfmt.h"

#include <QTest>

#include <cmath>

using namespace brisola::calc;

// Qt Test pairs a test with its table by name: fixed2() takes its rows from fixed2_data().
// Renaming one without the other leaves the test without data.
class TestNumfmt : public QObject {
    Q_OBJECT

private slots:
    void fixed2_data();
    void fixed2();
    void total2_data();
    void total2();
    void parse_data();
    void parse();
    void decimalComma_data();
    void decimalComma();
    void italian_data();
    void italian();
    void italianAmounts_data();
    void italianAmounts();
};

void TestNumfmt::fixed2_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Exact ties go to the even digit; a double just off the tie goes its way.
    // clang-format off
    QTest::newRow("tie-down")    << 0.125               << "0.12";
    // 0.125 and 0.375 are exact in binary, so they are true ties: 0.125 lies midway between 0.12
    // and 0.13 and goes to the even 2, 0.375 midway between 0.37 and 0.38 and goes to the even 8.
    QTest::newRow("tie-up")      << 0.375               << "0.38";
    // Stored as about 0.225000000000000006, so it is no tie and goes up; a tie would have gone to
    // the even 0.22.
    QTest::newRow("above-tie")   << 0.225               << "0.23";
    QTest::newRow("just-above")  << 0.17500000000000002 << "0.18";
    // Stored as about 0.17499999999999999, so it goes down. The row above is the next double, on
    // the other side of the tie.
    QTest::newRow("just-below")  << 0.175               << "0.17";
    // Stored as about 2.6749999999999998. The same input gives "2.68" in total2_data(), where the
    // decimal text decides.
    QTest::newRow("below-2.675") << 2.675               << "2.67";
    QTest::newRow("below-1.005") << 1.005               << "1.00";
    QTest::newRow("integer")     << 1.0                 << "1.00";
    // The carry runs through both decimals into the units and the tens.
    QTest::newRow("carry")       << 59.996              << "60.00";
    QTest::newRow("large")       << 1000.0 * 0.5        << "500.00";
    QTest::newRow("negative")    << -0.375              << "-0.38";
    // clang-format on
}

void TestNumfmt::fixed2()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(formatFixed2(value)), expected);
}

void TestNumfmt::total2_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // The shortest text decides: 2.675 is read as "2.675" and rounds up.
    // clang-format off
    QTest::newRow("2.675")      << 2.675                  << "2.68";
    QTest::newRow("1.005")      << 1.005                  << "1.01";
    // A half goes away from zero here and not to the even digit: formatFixed2() gives "0.12" for
    // the same value.
    QTest::newRow("0.125")      << 0.125                  << "0.13";
    QTest::newRow("neg-2.675")  << -2.675                 << "-2.68";
    // The minus sign stays even when every digit shown is zero, and the next row asks the same of
    // negative zero.
    QTest::newRow("neg-small")  << -1e-13                 << "-0.00";
    QTest::newRow("neg-zero")   << -0.0                   << "-0.00";
    QTest::newRow("zero")       << 0.0                    << "0.00";
    QTest::newRow("tiny")       << 1e-7                   << "0.00";
    QTest::newRow("carry")      << 999.995                << "1000.00";
    // Only the third decimal counts, and it is a 4. Rounding digit by digit from the right would
    // first make 12.345 and then 12.35.
    QTest::newRow("below-half") << 12.344999              << "12.34";
    QTest::newRow("integer")    << 42.0                   << "42.00";
    QTest::newRow("large")      << 123456789.125          << "123456789.13";
    // Beyond 2^53 the shortest text ends in zeros that the exact value does not.
    QTest::newRow("2^60")       << std::ldexp(1.0, 60)    << "1152921504606847000.00";
    // The stored double is 99999999999999991611392, but its shortest text is 1e+23, which must be
    // written out as a 1 and 23 zeros, without an exponent.
    QTest::newRow("1e23")       << 1e23                   << "100000000000000000000000.00";
    QTest::newRow("neg-1e17")   << -1.2345678901234566e17 << "-123456789012345660.00";
    // clang-format on
}

void TestNumfmt::total2()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(formatTotal2(value)), expected);
}

// Accepted is an optional sign, then digits with at most one point and at least one digit, with
// blanks allowed around the whole. The 0.0 in the refused rows only fills the column and is not
// compared.
void TestNumfmt::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // clang-format off
    QTest::newRow("integer")        << "7"        << true  << 7.0;
    QTest::newRow("plus")           << "+5"       << true  << 5.0;
    QTest::newRow("minus")          << "-0.5"     << true  << -0.5;
    QTest::newRow("leading-point")  << ".5"       << true  << 0.5;
    QTest::newRow("trailing-point") << "5."       << true  << 5.0;
    QTest::newRow("blanks")         << "  2.5 \t" << true  << 2.5;
    QTest::newRow("lone-point")     << "."        << false << 0.0;
    QTest::newRow("lone-sign")      << "+"        << false << 0.0;
    QTest::newRow("sign-point")     << "-."       << false << 0.0;
    QTest::newRow("empty")          << ""         << false << 0.0;
    QTest::newRow("two-points")     << "1.2.3"    << false << 0.0;
    // This row and those for "inf", "nan" and "0x10" are forms that strtod() would take; they must
    // be refused here.
    QTest::newRow("exponent")       << "1e3"      << false << 0.0;
    QTest::newRow("inf")            << "inf"      << false << 0.0;
    QTest::newRow("nan")            << "nan"      << false << 0.0;
    QTest::newRow("comma")          << "1,5"      << false << 0.0;
    QTest::newRow("inner-blank")    << "1 5"      << false << 0.0;
    QTest::newRow("two-signs")      << "+-1"      << false << 0.0;
    QTest::newRow("hex")            << "0x10"     << false << 0.0;
    // clang-format on
}

void TestNumfmt::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto parsed = parseDecimal(text.toStdString());
    // Checked before the value is read, because dereferencing an empty optional is undefined.
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
        QCOMPARE(*parsed, value);
}

void TestNumfmt::decimalComma_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // what goes to the clipboard; empty for none
    // clang-format off
    QTest::newRow("figure")        << "69.78"      << "69,78";
    // The point becomes a comma and no thousands separators are added, unlike in italian_data().
    QTest::newRow("no-grouping")   << "1234567.80" << "1234567,80";
    QTest::newRow("negative")      << "-0.40"      << "-0,40";
    QTest::newRow("integer")       << "12"         << "12";
    QTest::newRow("blanks")        << " 5.00 "     << "5,00";
    QTest::newRow("empty")         << ""           << "";
    // Text that already has a comma is refused and not passed through, so converting twice gives
    // no value.
    QTest::newRow("comma-already") << "5,00"       << "";
    QTest::newRow("grouped")       << "1,234.56"   << "";
    QTest::newRow("exponent")      << "1e3"        << "";
    QTest::newRow("nan")           << "nan"        << "";
    // clang-format on
}

void TestNumfmt::decimalComma()
{
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    const auto result = withDecimalComma(shown.toStdString());
    // An empty expected text stands for no result, so a value must be there exactly when the text
    // is not empty.
    QCOMPARE(result.has_value(), !typed.isEmpty());
    if (result)
        QCOMPARE(QString::fromStdString(*result), typed);
}

void TestNumfmt::italian_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("italian"); // empty for none
    // clang-format off
    QTest::newRow("small")         << "0.25"        << "0,25";
    QTest::newRow("three-digits")  << "999.99"      << "999,99";
    // Grouping starts at four integer digits; the row above has three and gets no separator.
    QTest::newRow("thousand")      << "1000.00"     << "1.000,00";
    QTest::newRow("millions")      << "1234567.80"  << "1.234.567,80";
    // The decimals are kept as they come: one digit stays one, with no rounding or padding to two.
    QTest::newRow("negative")      << "-1234.5"     << "-1.234,5";
    QTest::newRow("plus")          << "+12.00"      << "12,00";
    QTest::newRow("integer")       << "12345"       << "12.345";
    // A missing side of the point is filled with a zero: ".5" gives "0,5", and "3." gives "3,0".
    QTest::newRow("leading-point") << ".5"          << "0,5";
    QTest::newRow("trailing")      << "3."          << "3,0";
    QTest::newRow("blanks")        << " 5.00 "      << "5,00";
    QTest::newRow("empty")         << ""            << "";
    QTest::newRow("comma-already") << "5,00"        << "";
    QTest::newRow("grouped")       << "1,234.56"    << "";
    // clang-format on
}

void TestNumfmt::italian()
{
    QFETCH(QString, text);
    QFETCH(QString, italian);
    const auto result = toItalian(text.toStdString());
    QCOMPARE(result.has_value(), !italian.isEmpty());
    if (result)
        QCOMPARE(QString::fromStdString(*result), italian);
}

void TestNumfmt::italianAmounts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("italian");
    QTest::addColumn<QString>("euro");
    // clang-format off
    QTest::newRow("zero")       << 0.0        << "0,00"         << "0,00 €";
    // The tie goes to the even digit, as with formatFixed2(); formatTotal2() would give 0.13.
    QTest::newRow("tie-even")   << 0.125      << "0,12"         << "0,12 €";
    QTest::newRow("tie-up")     << 0.375      << "0,38"         << "0,38 €";
    QTest::newRow("thousand")   << 1234.5     << "1.234,50"     << "1.234,50 €";
    // Rounding has to come before grouping: 999.996 has three integer digits and needs its
    // separator only once it has become 1000.00.
    QTest::newRow("carry")      << 999.996    << "1.000,00"     << "1.000,00 €";
    QTest::newRow("millions")   << 2500000.0  << "2.500.000,00" << "2.500.000,00 €";
    QTest::newRow("negative")   << -1200.0    << "-1.200,00"    << "-1.200,00 €";
    // clang-format on
}

void TestNumfmt::italianAmounts()
{
    QFETCH(double, value);
    QFETCH(QString, italian);
    QFETCH(QString, euro);
    QCOMPARE(QString::fromStdString(formatItalian2(value)), italian);
    QCOMPARE(QString::fromStdString(formatEuro(value)), euro);
}

// Runs without an application object, which is enough for functions that take and return plain
// strings and numbers.
QTEST_APPLESS_MAIN(TestNumfmt)
#include "tst_numfmt.moc"
