// The order's arithmetic over the texts of its grid and fields: line sums,
// totals, discount and debt. Amounts are read with ParseNumber and written
// with FormatNumber (2 decimals), so every result is what the cells show.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Grid columns of an order line.
enum OrderColumn : int {
  kColCode = 0,
  kColName = 1,
  kColBrand = 2,
  kColCar = 3,
  kColCount = 4,
  kColPurchasePrice = 5,
  kColSalePrice = 6,
  kColPurchaseSum = 7,
  kColSaleSum = 8,
  kColProfit = 9,
  kColSupplier = 10,
  kColNote = 11,
  kOrderColumns = 12
};

// One grid row: kOrderColumns texts.
using OrderRow = QStringList;

// Purchase sum, sale sum and profit of a line; the profit comes from the
// rounded sum texts, as the user sees them.
struct LineSums {
  QString purchaseSum;
  QString saleSum;
  QString profit;
};

LineSums ComputeLine(const QString& count, const QString& purchasePrice, const QString& salePrice);

// The sale sum less `discount` per cent, with the profit from the rounded texts.
LineSums ComputeDiscountedLine(const QString& count, const QString& salePrice,
                               const QString& purchaseSum, const QString& discount);

// The discount actually applied: "0" or nothing means the usual 5 per cent.
QString EffectiveDiscount(const QString& discount);

struct OrderTotals {
  double purchase = 0;
  double sale = 0;
  double profit = 0;
};

// How many rows from the first belong to the order: the walk stops at the
// first row whose code cell is empty.
int CountedLines(const QList<OrderRow>& rows);

// Sums of columns 7, 8 and 9 over the counted lines.
OrderTotals ComputeTotals(const QList<OrderRow>& rows);

// "Сума закупки:1 234,50 Грн." and its two neighbours.
QString PurchaseTotalText(double total, const QString& currency);
QString SaleTotalText(double total, const QString& currency);
QString ProfitTotalText(double total, const QString& currency);

// Sale total less prepayment; negative when the client paid more.
QString DebtText(double saleTotal, const QString& prepayment);
