// The order's arithmetic: line sums from rounded texts, discount, totals that
// stop at the first empty code, debt, and the keys of numeric cells.
#include <QTest>

#include "app/Formats.h"
#include "orders/OrderMath.h"
#include "tests/support/TestSupport.h"

namespace {
const QString nb = QString(QChar(0x00A0));

// Builds a row of kOrderColumns cells and fills only the code, name and the three sum cells that
// the totals read. Every other cell keeps the value the constructor gave it.
OrderRow Row(const QString& code, const QString& name, const QString& purchaseSum,
             const QString& saleSum, const QString& profit) {
  OrderRow r(kOrderColumns);
  r[kColCode] = code;
  r[kColName] = name;
  r[kColPurchaseSum] = purchaseSum;
  r[kColSaleSum] = saleSum;
  r[kColProfit] = profit;
  return r;
}
}  // namespace

class OrderMathTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives ComputeLine's three input texts and the three texts it should return. Each sum
  // has two decimals and a comma.
  void lineSums_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("purchasePrice");
    QTest::addColumn<QString>("salePrice");
    QTest::addColumn<QString>("purchaseSum");
    QTest::addColumn<QString>("saleSum");
    QTest::addColumn<QString>("profit");
    QTest::newRow("plain") << "2"
                           << "100"
                           << "150"
                           << "200,00"
                           << "300,00"
                           << "100,00";
    // Both separators are read: 1,5 × 10.333 = 15.4995 gives "15,50" and 1,5 × 12,345 = 18.5175
    // gives "18,52". The profit is 18,52 − 15,50 = 3,02.
    QTest::newRow("comma and point") << "1,5"
                                     << "10.333"
                                     << "12,345"
                                     << "15,50"
                                     << "18,52"
                                     << "3,02";
    // 10 × 1234,5 = 12345 is written "12 345,00" with a non-breaking space. The profit is 15000 −
    // 12345 = 2655.
    QTest::newRow("grouped") << "10"
                             << "1234,5"
                             << "1500"
                             << "12" + nb + "345,00"
                             << "15" + nb + "000,00"
                             << "2" + nb + "655,00";
    // An empty count reads as zero, so every sum comes out "0,00".
    QTest::newRow("empty count") << ""
                                 << "100"
                                 << "150"
                                 << "0,00"
                                 << "0,00"
                                 << "0,00";
    // Letters are dropped before parsing. "2шт" reads as 2 and "1о0" (with a Cyrillic о) as 10, so
    // the purchase is 2 × 10 = 20 and the sale is 2 × 15 = 30.
    QTest::newRow("letters ignored") << "2шт"
                                     << "1о0"
                                     << "15"
                                     << "20,00"
                                     << "30,00"
                                     << "10,00";
    // A sale below the purchase gives a profit text with a leading minus.
    QTest::newRow("sale below purchase") << "1"
                                         << "100"
                                         << "80"
                                         << "100,00"
                                         << "80,00"
                                         << "-20,00";
  }
  // Computes one line per data row and compares each of the three texts with its column through
  // QTEST.
  void lineSums() {
    QFETCH(QString, count);
    QFETCH(QString, purchasePrice);
    QFETCH(QString, salePrice);
    const LineSums s = ComputeLine(count, purchasePrice, salePrice);
    QTEST(s.purchaseSum, "purchaseSum");
    QTEST(s.saleSum, "saleSum");
    QTEST(s.profit, "profit");
  }

  // The profit comes from the rounded cells: 18,52 - 15,50, not 18.5175 - 15.4995.
  void profitFromRoundedTexts() {
    const LineSums s = ComputeLine("1,5", "10,333", "12,345");
    QCOMPARE(s.profit, QString("3,02"));
  }

  // ComputeDiscountedLine takes the purchase sum as a ready text and cuts count × sale price by
  // the discount in per cent.
  void discount_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("salePrice");
    QTest::addColumn<QString>("purchaseSum");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("saleSum");
    QTest::addColumn<QString>("profit");
    // 2 × 150 = 300, and 5 % off gives 285. Less the purchase of 200, the profit is 85.
    QTest::newRow("5 per cent") << "2"
                                << "150"
                                << "200,00"
                                << "5"
                                << "285,00"
                                << "85,00";
    // 3 × 33,33 = 99,99, and 7,5 % off gives 92,49075, rounded to "92,49". The profit is 92,49 −
    // 50,00 = 42,49.
    QTest::newRow("fraction rounded") << "3"
                                      << "33,33"
                                      << "50,00"
                                      << "7,5"
                                      << "92,49"
                                      << "42,49";
    // An empty discount leaves the sale at the full 300.
    QTest::newRow("none") << "2"
                          << "150"
                          << "200,00"
                          << ""
                          << "300,00"
                          << "100,00";
    // The purchase text, grouping space included, is parsed for the profit: 90 − 1000 = −910. It
    // is then handed back unchanged.
    QTest::newRow("purchase sum as typed") << "1"
                                           << "100"
                                           << "1" + nb + "000,00"
                                           << "10"
                                           << "90,00"
                                           << "-910,00";
  }
  void discount() {
    QFETCH(QString, count);
    QFETCH(QString, salePrice);
    QFETCH(QString, purchaseSum);
    QFETCH(QString, discount);
    const LineSums s = ComputeDiscountedLine(count, salePrice, purchaseSum, discount);
    QTEST(s.saleSum, "saleSum");
    QTEST(s.profit, "profit");
    // The purchase sum must come back exactly as it was passed in.
    QCOMPARE(s.purchaseSum, purchaseSum);
  }

  // In these rows, a typed "0" and an empty text both become "5". "0,0" and "10" pass through as
  // typed.
  void effectiveDiscount_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("applied");
    QTest::newRow("zero") << "0"
                          << "5";
    QTest::newRow("empty") << ""
                           << "5";
    QTest::newRow("zero with comma") << "0,0"
                                     << "0,0";
    QTest::newRow("ten") << "10"
                         << "10";
  }
  void effectiveDiscount() {
    QFETCH(QString, typed);
    QTEST(EffectiveDiscount(typed), "applied");
  }

  // Each row gives an order's rows, how many lines the walk counts, and the three totals as
  // doubles.
  void totals_data() {
    QTest::addColumn<QList<OrderRow>>("rows");
    QTest::addColumn<int>("counted");
    QTest::addColumn<double>("purchase");
    QTest::addColumn<double>("sale");
    QTest::addColumn<double>("profit");
    // The purchase is 100 + 1000 = 1100 (the second line has a grouping space) and the sale is 150
    // + 1200 = 1350.
    QTest::newRow("two lines") << QList<OrderRow>{Row("A", "a", "100,00", "150,00", "50,00"),
                                                  Row("B", "b", "1" + nb + "000,00",
                                                      "1" + nb + "200,00", "200,00")}
                               << 2 << 1100.0 << 1350.0 << 250.0;
    // A code alone is enough for a row to count; an empty name does not stop the walk.
    QTest::newRow("code without name counts")
        << QList<OrderRow>{Row("A", "a", "100,00", "150,00", "50,00"),
                           Row("B", "", "10,00", "20,00", "10,00")}
        << 2 << 110.0 << 170.0 << 60.0;
    // An empty code ends the walk even when a name is present. Row C, after it, is neither counted
    // nor added.
    QTest::newRow("name without code ends the walk")
        << QList<OrderRow>{Row("A", "a", "100,00", "150,00", "50,00"),
                           Row("", "b", "10,00", "20,00", "10,00"),
                           Row("C", "c", "1,00", "2,00", "1,00")}
        << 1 << 100.0 << 150.0 << 50.0;
    QTest::newRow("empty row ends the walk")
        << QList<OrderRow>{Row("A", "a", "100,00", "150,00", "50,00"), Row("", "", "", "", ""),
                           Row("C", "c", "1,00", "2,00", "1,00")}
        << 1 << 100.0 << 150.0 << 50.0;
    // Profits add with their signs: 50 + (−20) = 30.
    QTest::newRow("loss counts as loss")
        << QList<OrderRow>{Row("A", "a", "100,00", "150,00", "50,00"),
                           Row("B", "b", "100,00", "80,00", "-20,00")}
        << 2 << 200.0 << 230.0 << 30.0;
    // An empty list gives zero lines and zero totals.
    QTest::newRow("nothing") << QList<OrderRow>{} << 0 << 0.0 << 0.0 << 0.0;
  }
  void totals() {
    QFETCH(QList<OrderRow>, rows);
    // CountedLines and ComputeTotals must stop at the same row, so both are checked on the same
    // data.
    QTEST(CountedLines(rows), "counted");
    const OrderTotals t = ComputeTotals(rows);
    QTEST(t.purchase, "purchase");
    QTEST(t.sale, "sale");
    QTEST(t.profit, "profit");
  }

  // Each text is the label, the grouped two-decimal number right after the colon, a space, then
  // the currency. An empty currency still leaves the trailing space.
  void totalTexts() {
    QCOMPARE(PurchaseTotalText(0, "Грн."), QString("Сума закупки:0,00 Грн."));
    QCOMPARE(SaleTotalText(1234.5, "USD"), QString("Сума продажу:1" + nb + "234,50 USD"));
    QCOMPARE(ProfitTotalText(-3, ""), QString("Сума прибутку:-3,00 "));
  }

  // Each row gives a sale total and a typed prepayment, then the expected debt text and the number
  // read back from that text.
  void debt_data() {
    QTest::addColumn<double>("sale");
    QTest::addColumn<QString>("prepayment");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<double>("stored");
    QTest::newRow("no prepayment") << 300.0 << "0"
                                   << "300,00" << 300.0;
    // 300 − 100,5 = 199,5, written "199,50".
    QTest::newRow("part paid") << 300.0 << "100,5"
                               << "199,50" << 199.5;
    // A prepayment of only whitespace counts as zero.
    QTest::newRow("blank prepayment") << 300.0 << " "
                                      << "300,00" << 300.0;
    // Overpaying gives a negative debt, and its sign survives the round trip through
    // ParseSignedNumber.
    QTest::newRow("overpaid") << 300.0 << "1000"
                              << "-700,00" << -700.0;
  }
  void debt() {
    QFETCH(double, sale);
    QFETCH(QString, prepayment);
    const QString text = DebtText(sale, prepayment);
    QTEST(text, "debt");
    // Reading the debt text back checks that what is shown and what is stored agree.
    QTEST(ParseSignedNumber(text), "stored");
  }

  // FilterNumberChar gets the typed character, the current text and whether a second comma is
  // barred. It returns the character to insert, or a null QChar to refuse the key.
  void numberKeys_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("oneComma");
    QTest::addColumn<QString>("result");  // "" = refused
    QTest::newRow("digit") << "1"
                           << "7" << true << "7";
    // A typed point is turned into a comma.
    QTest::newRow("point becomes comma") << "1"
                                         << "." << true << ",";
    QTest::newRow("comma") << "1"
                           << "," << true << ",";
    // With oneComma set, a text that already holds a comma refuses another, whether it is typed as
    // a comma or a point.
    QTest::newRow("second comma in a field") << "1,5"
                                             << "," << true << "";
    QTest::newRow("second point in a field") << "1,5"
                                             << "." << true << "";
    // With oneComma unset, a second comma is let through.
    QTest::newRow("second comma in a cell") << "1,5"
                                            << "," << false << ",";
    QTest::newRow("letter") << "1"
                            << "a" << false << "";
    QTest::newRow("cyrillic letter") << ""
                                     << "ж" << true << "";
    // Minus and space are refused, so the sign cannot be typed into these cells.
    QTest::newRow("minus") << ""
                           << "-" << false << "";
    QTest::newRow("space") << ""
                           << " " << false << "";
    // Backspace passes through unchanged, so deleting still works.
    QTest::newRow("backspace") << "1"
                               << "\b" << true << "\b";
  }
  void numberKeys() {
    QFETCH(QString, current);
    QFETCH(QString, typed);
    QFETCH(bool, oneComma);
    // Only the first character of the typed text is offered to the filter.
    const QChar out = FilterNumberChar(typed.at(0), current, oneComma);
    // A refusal is turned into an empty QString so that it matches the "" rows.
    QTEST(out.isNull() ? QString() : QString(out), "result");
  }
};

ORVELA_TEST_MAIN(OrderMathTest)
#include "test_order_math.moc"
