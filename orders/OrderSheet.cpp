/*
 * Describes an order as a spreadsheet for sheet::ShowSheet to write: four header rows, a caption
 * row and one row per counted line, with the styling given as ranges over them. The rows are built
 * on request by the row callback. It captures the header cells by value and a shared copy of the
 * counted lines, and holds no reference to the order.
 */
#include "orders/OrderSheet.h"

#include <memory>

#include "app/Formats.h"
#include "orders/OrderMath.h"
#include "reports/SpreadsheetExport.h"

namespace orders {

using sheet::Cell;

sheet::Sheet OrderSheet(const OrderData& order, bool discountApplied) {
  const OrderHeader& h = order.header;
  const int n = CountedLines(order.rows);
  // The last sheet row in 1-based spreadsheet numbering: four header rows and the caption row,
  // then n lines. With 3 lines the table ends at row 8.
  const QString last = QString::number(5 + n);

  sheet::Sheet s;
  s.name = QStringLiteral("Замовлення №") + h.number;
  s.columnWidths = {20, 25, 20, 25, 15, 15, 18, 18, 18, 20, 25, 20};
  s.columnStyle.fontName = QStringLiteral("Arial");
  s.columnStyle.fontSize = 10;
  sheet::Style small;
  small.fontName = QStringLiteral("Arial");
  small.fontSize = 8;
  sheet::Style captions;
  captions.bold = true;
  captions.fill = sheet::kCyan;
  captions.align = sheet::Align::Centre;
  sheet::Style border;
  border.border = true;
  sheet::Style left;
  left.align = sheet::Align::Left;
  s.areas = {sheet::Range(QStringLiteral("A1:L4"), small),
             sheet::Range(QStringLiteral("A5:L5"), captions),
             sheet::Range(QStringLiteral("A6:L6"), small),
             sheet::Range(QStringLiteral("A5:L") + last, border)};
  // Without lines there is nothing to align, and the captions stay centred.
  if (n > 0) s.areas.append(sheet::Range(QStringLiteral("A6:L") + last, left));

  const QString discount =
      QStringLiteral("Знижка: ") + h.discount +
      (discountApplied ? QStringLiteral("%(врахована)") : QStringLiteral("%(не врахована)"));
  // The sale total in the header is recomputed from the line cells, over the same counted lines.
  const QString saleTotal = FormatNumber(ComputeTotals(order.rows).sale, 2);
  const QList<QList<Cell>> head = {
      {Cell::MakeText(QStringLiteral("Клієнт: ") + h.client), Cell{},
       Cell::MakeText(QStringLiteral("№ Замовлення: ") + h.number)},
      {Cell::MakeText(QStringLiteral("Дата замовлення: ") + FormatDate(h.orderDate)), Cell{},
       Cell::MakeText(QStringLiteral("Дата видачі: ") + FormatDate(h.issueDate)), Cell{},
       Cell::MakeText(QStringLiteral("Сума продажу: ") + saleTotal)},
      {Cell::MakeText(QStringLiteral("Стан оплати: ") + h.paymentState), Cell{},
       Cell::MakeText(QStringLiteral("Борг: ") + h.debt), Cell{},
       Cell::MakeText(QStringLiteral("Стан замовлення: ") + h.orderState)},
      {Cell::MakeText(QStringLiteral("Передплата: ") + h.prepayment), Cell{},
       Cell::MakeText(QStringLiteral("Валюта: ") + h.currency), Cell{}, Cell::MakeText(discount)},
  };

  s.rowCount = 5 + n;
  auto lines = std::make_shared<QList<OrderRow>>(order.rows.mid(0, n));
  s.row = [head, lines](int r) -> QList<Cell> {
    // Rows here are 0-based: 0 to 3 are the header block, 4 is the captions, and row r from 5 on
    // shows line r - 5, so r = 5 is the first line.
    if (r < 4) return head.at(r);
    if (r == 4) {
      QList<Cell> cells;
      for (const char* c :
           {"Код товару", "Найменування", "Виробник", "Автомобіль", "Кільк.", "Закуп.ціна",
            "Прод.ціна", "Сума закупки", "Сума продажу", "Прибуток", "Постачальник", "Примітка"})
        cells.append(Cell::MakeText(QString::fromUtf8(c)));
      return cells;
    }
    const OrderRow& line = lines->at(r - 5);
    // QStringList::value returns an empty text for a missing column, so a short row still gives
    // twelve cells.
    auto text = [&](int c) { return Cell::MakeText(line.value(c)); };
    auto amount = [&](int c) {
      return Cell::MakeNumber(ParseNumber(line.value(c)), sheet::kAmountFormat);
    };
    return {text(kColCode), text(kColName), text(kColBrand), text(kColCar),
            Cell::MakeNumber(ParseNumber(line.value(kColCount))), amount(kColPurchasePrice),
            amount(kColSalePrice), amount(kColPurchaseSum), amount(kColSaleSum),
            // A loss keeps its sign, as the editor's profit total does.
            Cell::MakeNumber(ParseSignedNumber(line.value(kColProfit)), sheet::kAmountFormat),
            text(kColSupplier), text(kColNote)};
  };
  s.paperSize = 9;
  s.landscape = true;
  s.leftMargin = 0.94;
  s.rightMargin = s.topMargin = s.bottomMargin = 0.44;
  s.selectedRow = 4;  // A5
  s.selectedColumn = 0;
  return s;
}

QString ExportOrder(const OrderData& order, bool discountApplied, QWidget* parent) {
  return sheet::ShowSheet(OrderSheet(order, discountApplied), parent);
}

}  // namespace orders
