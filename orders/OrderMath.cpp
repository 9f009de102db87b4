/*
 * Turns the texts of an order's cells and fields into the sums shown beside them. Each input is
 * parsed with ParseNumber, the arithmetic is done in doubles, and each result is written back
 * through Amount with two decimals. ComputeTotals and the print and sheet code rely on
 * CountedLines, so every total stops at the first line whose code is empty.
 */
#include "orders/OrderMath.h"

#include "app/Formats.h"

namespace {

QString Amount(double value) {
  return FormatNumber(value, 2);
}

QString Cell(const OrderRow& row, int column) {
  return column < row.size() ? row.at(column) : QString();
}

}  // namespace

// The profit subtracts the rounded sum texts, not the raw products. For example, count 2, purchase
// price 10.5 and sale price 12 give sums 21 and 24, and a profit of 3.
LineSums ComputeLine(const QString& count, const QString& purchasePrice, const QString& salePrice) {
  LineSums s;
  const double n = ParseNumber(count);
  s.purchaseSum = Amount(n * ParseNumber(purchasePrice));
  s.saleSum = Amount(n * ParseNumber(salePrice));
  s.profit = Amount(ParseNumber(s.saleSum) - ParseNumber(s.purchaseSum));
  return s;
}

// The purchase sum passes through unchanged; only the sale side is discounted. For example, count
// 2, price 50 and discount 10 give a gross of 100 and a sale sum of 100 - 10 * 100 / 100 = 90.
LineSums ComputeDiscountedLine(const QString& count, const QString& salePrice,
                               const QString& purchaseSum, const QString& discount) {
  LineSums s;
  const double gross = ParseNumber(count) * ParseNumber(salePrice);
  const double d = ParseNumber(discount);
  s.purchaseSum = purchaseSum;
  s.saleSum = Amount(gross - d * gross / 100);
  s.profit = Amount(ParseNumber(s.saleSum) - ParseNumber(purchaseSum));
  return s;
}

QString EffectiveDiscount(const QString& discount) {
  // Only an empty text or exactly "0" becomes "5"; any other spelling of zero passes through as it
  // is.
  return discount.isEmpty() || discount == u"0" ? QStringLiteral("5") : discount;
}

int CountedLines(const QList<OrderRow>& rows) {
  int n = 0;
  while (n < rows.size() && !Cell(rows.at(n), kColCode).isEmpty()) ++n;
  return n;
}

OrderTotals ComputeTotals(const QList<OrderRow>& rows) {
  OrderTotals t;
  const int n = CountedLines(rows);
  for (int i = 0; i < n; ++i) {
    t.purchase += ParseNumber(Cell(rows.at(i), kColPurchaseSum));
    t.sale += ParseNumber(Cell(rows.at(i), kColSaleSum));
    // Only the profit is read with the signed parser, so a line sold at a loss lowers the profit
    // total.
    t.profit += ParseSignedNumber(Cell(rows.at(i), kColProfit));
  }
  return t;
}

QString PurchaseTotalText(double total, const QString& currency) {
  return QStringLiteral("Сума закупки:") + Amount(total) + u' ' + currency;
}

QString SaleTotalText(double total, const QString& currency) {
  return QStringLiteral("Сума продажу:") + Amount(total) + u' ' + currency;
}

QString ProfitTotalText(double total, const QString& currency) {
  return QStringLiteral("Сума прибутку:") + Amount(total) + u' ' + currency;
}

QString DebtText(double saleTotal, const QString& prepayment) {
  return Amount(saleTotal - ParseNumber(prepayment));
}
