// Number and date texts: lenient parsing, grouped amounts, general number text.
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Formats.h"
#include "tests/support/TestSupport.h"

class FormatsTest : public QObject {
  Q_OBJECT
 private slots:
  // Rows show that comma, dot, slash and backslash all work as the decimal separator, spaces and
  // no-break spaces are dropped as grouping, and a minus sign and letters are dropped rather than
  // failing. A text with more than one separator reads as 0 as a whole.
  void parseNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("dot") << "12.5" << 12.5;
    QTest::newRow("slash") << "12/5" << 12.5;
    QTest::newRow("backslash") << "12\\5" << 12.5;
    QTest::newRow("grouped") << "1 234,56" << 1234.56;
    QTest::newRow("no-break group") << QString("1\u00A0234,56") << 1234.56;
    QTest::newRow("minus dropped") << "-7" << 7.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("currency") << "5 грн" << 5.0;
    QTest::newRow("half") << "0,5" << 0.5;
    QTest::newRow("leading separator") << ".5" << 0.5;
    QTest::newRow("trailing separator") << "12," << 12.0;
    // A grouping mark beside a different decimal mark is two separators, so the result is 0, not
    // 1234.56.
    QTest::newRow("two separators") << "1,234.56" << 0.0;
    QTest::newRow("three parts") << "1.2.3" << 0.0;
    QTest::newRow("separator only") << "," << 0.0;
    QTest::newRow("empty") << "" << 0.0;
  }
  void parseNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ParseNumber(text), expected);
  }

  // The expected texts use a comma for decimals and U+00A0 between groups of three digits, and
  // halves round away from zero.
  void formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    const QString g = QString(QChar(0x00A0));
    QTest::newRow("grouped") << 1234.5 << 2 << "1" + g + "234,50";
    QTest::newRow("zero") << 0.0 << 2 << "0,00";
    QTest::newRow("small") << 999.0 << 2 << "999,00";
    QTest::newRow("negative") << -1234.5 << 2 << "-1" + g + "234,50";
    // The double nearest 1.005 lies just below it (1.00499999…), so a plain "%.2f" would print
    // 1.00. The expected 1,01 means the rounding has to see past that binary noise.
    QTest::newRow("half up") << 1.005 << 2 << "1,01";
    QTest::newRow("half up negative") << -2.675 << 2 << "-2,68";
    // Rounding to 1000000,00 carries through every digit and creates a third group, so grouping
    // must be applied after rounding.
    QTest::newRow("carry into a new group") << 999999.995 << 2 << "1" + g + "000" + g + "000,00";
    QTest::newRow("no decimals") << 150.0 << 0 << "150";
    QTest::newRow("three decimals") << 1234567.8915 << 3 << "1" + g + "234" + g + "567,892";
    // The value rounds to zero, and the expected text has no minus sign, so "-0,00" never appears.
    QTest::newRow("negative rounding to zero") << -0.001 << 2 << "0,00";
    QTest::newRow("fraction") << 0.05 << 2 << "0,05";
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << 2 << "0,30";
  }
  void formatNumber() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, decimals), expected);
  }

  // The input texts are read the way ParseNumber reads them, then written with two decimals: "abc"
  // reads as 0 and gives 0,00.
  void formatAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString g = QString(QChar(0x00A0));
    QTest::newRow("comma") << "1234,5"
                           << "1" + g + "234,50";
    QTest::newRow("dot") << "1234.5"
                         << "1" + g + "234,50";
    QTest::newRow("garbage") << "abc"
                             << "0,00";
    QTest::newRow("already formatted") << "1" + g + "234,50"
                                       << "1" + g + "234,50";
  }
  void formatAmount() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FormatAmount(text), expected);
    // The program's own amounts read back as the same number.
    QCOMPARE(FormatAmount(FormatAmount(text)), expected);
  }

  // The general text keeps up to 15 significant digits, uses a comma, drops trailing zeros and
  // never uses an exponent. Negative zero gives "0".
  void generalNumberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 150.0 << "150";
    QTest::newRow("fraction") << 12.5 << "12,5";
    // 0.1 + 0.2 is 0.30000000000000004, and cutting it to 15 significant digits leaves 0,3.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("negative") << -3.25 << "-3,25";
    QTest::newRow("fifteen digits") << 123456789012.345 << "123456789012,345";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    // Never in exponent form, which ParseNumber would read as other digits.
    QTest::newRow("1e15") << 1e15 << "1000000000000000";
    QTest::newRow("huge") << 1e20 << "100000000000000000000";
    // Sixteen digits are cut to 15 (123456789012346), and a zero is added so the magnitude stays
    // the same.
    QTest::newRow("sixteen digits rounded") << 1234567890123456.0 << "1234567890123460";
    QTest::newRow("tiny") << 1.5e-7 << "0,00000015";
    QTest::newRow("ten thousandth") << 0.0001 << "0,0001";
    QTest::newRow("negative tiny") << -2.5e-10 << "-0,00000000025";
    QTest::newRow("tiny fifteen digits") << 1.23456789012345e-5 << "0,0000123456789012345";
  }
  void generalNumberText() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(GeneralNumberText(value), expected);
  }

  // The general text of a number reads back as that number rounded to 15
  // significant digits (the sign apart, which ParseNumber drops).
  void generalNumberTextReadsBack_data() {
    QTest::addColumn<double>("value");
    // Each value is added with both signs. Rows are named with "%.17g" so that different doubles
    // never share a name. 4.9e-324 is the smallest subnormal double.
    for (double v : {1.0,
                     0.5,
                     12.5,
                     150.0,
                     0.1 + 0.2,
                     99999.99,
                     1e14,
                     1e15,
                     1e16,
                     1.5e15,
                     123456789012345678.0,
                     1e20,
                     1e100,
                     1e300,
                     1e-4,
                     1e-5,
                     1.5e-7,
                     1.23456789012345e-5,
                     7e-15,
                     1e-300,
                     2.0 / 3.0,
                     1e15 / 3.0,
                     4.9e-324})
      for (double sign : {1.0, -1.0}) QTest::addRow("%.17g", sign * v) << sign * v;
  }
  // Round-trip check: no exponent, the sign matches the value, and ParseNumber of the text equals
  // the absolute value rounded to 15 significant digits.
  void generalNumberTextReadsBack() {
    QFETCH(double, value);
    const QString text = GeneralNumberText(value);
    QVERIFY2(!text.contains(u'E') && !text.contains(u'e'), qPrintable(text));
    QCOMPARE(text.startsWith(u'-'), value < 0);
    char rounded[64];
    // "%.14e" writes one digit before the point and 14 after, which is 15 significant digits; for
    // 2/3 this is 6.66666666666667e-01. strtod turns that back into the expected double.
    std::snprintf(rounded, sizeof rounded, "%.14e", std::fabs(value));
    QCOMPARE(ParseNumber(text), std::strtod(rounded, nullptr));
    // At most 15 significant digits are written.
    QString digits = text;
    // Only the significant digits are counted: "-0,00000015" loses its sign and comma, then its
    // leading zeros, leaving "15"; "1000000000000000" loses its trailing zeros, leaving "1".
    digits.remove(u'-').remove(kDecimalSeparator);
    while (digits.startsWith(u'0')) digits.remove(0, 1);
    while (digits.endsWith(u'0')) digits.chop(1);
    QVERIFY2(digits.size() <= 15, qPrintable(text));
  }

  // Dates are written as dd.MM.yyyy with zero padding, and an invalid QDate gives an empty text.
  void dates() {
    QCOMPARE(FormatDate(QDate(2026, 3, 7)), QString("07.03.2026"));
    QCOMPARE(FormatDate(QDate()), QString());
    // Every day of ten years reads back, and the edges of the four-digit years.
    for (QDate d(2017, 1, 1); d < QDate(2027, 1, 1); d = d.addDays(1))
      QCOMPARE(ParseDate(FormatDate(d)), d);
    QCOMPARE(FormatDate(QDate(1000, 1, 1)), QString("01.01.1000"));
    QCOMPARE(FormatDate(QDate(9999, 12, 31)), QString("31.12.9999"));
    // The year is padded to four digits, so year 999 becomes "0999".
    QCOMPARE(FormatDate(QDate(999, 10, 5)), QString("05.10.0999"));
    QCOMPARE(ParseDate("7.3.2026"), QDate(2026, 3, 7));
    QCOMPARE(ParseDate("07.03.2026"), QDate(2026, 3, 7));
    // 31 February does not exist, so the result is an invalid date rather than a day rolled into
    // March.
    QVERIFY(!ParseDate("31.02.2026").isValid());
    QCOMPARE(FormatTime(QTime(9, 5, 3)), QString("09:05:03"));
  }
};

ORVELA_TEST_MAIN(FormatsTest)
#include "test_formats.moc"
