/*
 * Lays out the customer's receipt for an order as the bands of a banded report. MakeOrderPrintData
 * first flattens the order into plain texts: the counted lines, each numbered, described and
 * priced, plus a total summed from their sale sums. TForm16 keeps that data, and its band methods
 * read only shown_ and line_, so SetHeaderTexts or SetDetailTexts must fill these before the
 * matching band is built. ShowOrderPrintout joins the data to the shop's requisites and opens a
 * preview.
 */
#include "orders/OrderPrintout.h"

#include <QStringList>

#include "app/Formats.h"
#include "reports/PrintPreview.h"

using report::Align;
using report::Band;
using report::KeepInBox;

namespace {

// The table's columns: dividers, and each column's text room.
const QList<double> kDividers{35, 473, 552, 634};
// The table's right edge, which is also the width of the requisite lines. The last divider at 634
// leaves the sum column 106 units.
constexpr double kRight = 740;
// Shared by the copy of the head drawn in the title band and by the separate table-head band, so
// the two match.
constexpr double kHeadHeight = 26;

// Draws the framed head with its dividers and five captions at height y. Each caption box starts
// just inside its column; for example, "Кільк." starts at 478, five units past the divider at 473.
void Head(Band& band, double y) {
  band.Frame(0, y, kRight, y + kHeadHeight, kDividers, 3);
  const double ty = y + 5;
  band.Text(0, ty, 35, 16, QStringLiteral("№"), 13, Align::Center);
  band.Text(41, ty, 431, 16, QStringLiteral("Найменування товару"), 13, Align::Center);
  band.Text(478, ty, 71, 16, QStringLiteral("Кільк."), 13, Align::Center);
  band.Text(562, ty, 72, 16, QStringLiteral("Ціна"), 13, Align::Center);
  band.Text(640, ty, 97, 16, QStringLiteral("Сума"), 13, Align::Center);
}

}  // namespace

OrderPrintData MakeOrderPrintData(const orders::OrderData& order, bool withoutCode,
                                  const orders::OrderRequisites& requisites) {
  OrderPrintData d;
  const orders::OrderHeader& h = order.header;
  d.requisites = requisites;
  d.number = h.number;
  d.client = h.client;
  d.date = FormatDate(h.orderDate);
  // The blank and the currency are appended even when the field is empty.
  d.prepayment = h.prepayment + u' ' + h.currency;
  d.debt = h.debt + u' ' + h.currency;
  // Only the rows before the first empty code cell are printed, the same lines that the editor's
  // totals count.
  const int count = CountedLines(order.rows);
  double total = 0;
  for (int i = 0; i < count; ++i) {
    const OrderRow& row = order.rows[i];
    // A short row gives empty texts instead of being indexed past its end.
    auto cell = [&row](int column) { return column < row.size() ? row[column] : QString(); };
    OrderPrintLine line;
    line.number = QString::number(i + 1);
    line.description = cell(kColName) + u' ' + cell(kColBrand);
    // With "Друк без коду товару" set, the code is left out; otherwise it follows the name and
    // brand.
    if (!withoutCode) line.description += u' ' + cell(kColCode);
    line.count = cell(kColCount);
    line.price = FormatAmount(cell(kColSalePrice));
    line.sum = FormatAmount(cell(kColSaleSum));
    // The total is summed from the lines' sale sum cells, not taken from the editor's label.
    total += ParseNumber(cell(kColSaleSum));
    d.lines.append(line);
  }
  d.total = FormatNumber(total, 2) + u' ' + h.currency;
  return d;
}

report::PageSetup TForm16::Setup() const {
  report::PageSetup s;
  s.orientation = QPageLayout::Portrait;
  s.marginsMm = QMarginsF(8, 10, 6, 10);
  return s;
}

QString TForm16::DocumentName() const {
  return QStringLiteral("Квітанція до замовлення %1").arg(data_.number);
}

void TForm16::SetHeaderTexts() {
  // The copy used by the title and summary bands drops the lines; only data_ keeps them for
  // SetDetailTexts.
  shown_ = data_;
  shown_.lines.clear();
}

void TForm16::SetDetailTexts(int index) {
  line_ = data_.lines[index];
}

Band TForm16::TitleBand() const {
  Band b;
  // The height fits the requisites, the heading, the client fields and the table head, which is
  // drawn at 206 with height 26: 206 + 26 = 232.
  b.height = 232;
  const orders::OrderRequisites& r = shown_.requisites;
  KeepInBox(b.Text(0, 0, kRight, 17, r.shop));
  KeepInBox(b.Text(0, 19, kRight, 17, r.address));
  KeepInBox(b.Text(0, 38, kRight, 17, r.phoneAndEmail));
  KeepInBox(b.Text(0, 57, kRight, 17, r.messengers));
  b.Text(181, 103, 210, 19, QStringLiteral("Квітанція до замовлення №"), 15).bold = true;
  auto& number = b.Text(393, 103, 200, 19, shown_.number, 15);
  number.bold = true;
  KeepInBox(number);
  // The fields have the room down to the next row: a company's full name
  // takes two lines of smaller type beside "Передплата:" instead of running
  // over it.
  b.Text(5, 155, 48, 17, QStringLiteral("Клієнт:"));
  KeepInBox(b.Text(53, 155, 395, 26, shown_.client));
  b.Text(5, 182, 48, 17, QStringLiteral("Дата:"));
  KeepInBox(b.Text(53, 182, 395, 22, shown_.date));
  b.Text(452, 155, 77, 17, QStringLiteral("Передплата:"));
  KeepInBox(b.Text(529, 156, 211, 25, shown_.prepayment));
  b.Text(452, 182, 77, 17, QStringLiteral("Борг:"));
  KeepInBox(b.Text(529, 182, 211, 22, shown_.debt));
  Head(b, 206);
  return b;
}

Band TForm16::TableHeadBand() const {
  Band b;
  b.height = kHeadHeight;
  Head(b, 0);
  return b;
}

Band TForm16::DetailBand() const {
  Band b;
  b.height = 16;
  b.Frame(0, 0, kRight, 16, kDividers, 3);
  // A description too long for its cell wraps and makes the row taller; a
  // longer number, quantity or amount first gets smaller.
  KeepInBox(b.Text(5, 2, 30, 13, line_.number, 11));
  b.Text(41, 2, 431, 13, line_.description, 11).wrap = true;
  KeepInBox(b.Text(478, 2, 71, 13, line_.count, 11, Align::Center));
  KeepInBox(b.Text(559, 2, 75, 13, line_.price, 11, Align::Center));
  KeepInBox(b.Text(640, 2, 97, 13, line_.sum, 11, Align::Center));
  return b;
}

Band TForm16::SummaryBand() const {
  Band b;
  b.height = 60;
  // The frame covers only the last two columns, split at 634, so "Всього:" sits under the price
  // column and the total under the sum column.
  b.Frame(553, 0, kRight, 18, {634}, 3);
  b.Text(595, 2, 39, 13, QStringLiteral("Всього:"), 11);
  KeepInBox(b.Text(640, 2, 97, 13, shown_.total, 11, Align::Center));
  b.Text(47, 31, 380, 17, QStringLiteral("Видано _____________________"));
  b.Text(444, 31, 296, 17, QStringLiteral("Підпис _____________________"));
  return b;
}

void ShowOrderPrintout(const orders::OrderData& order, bool withoutCode, QWidget* parent) {
  // The requisites are read from the database each time the receipt is printed.
  TForm16 report(MakeOrderPrintData(order, withoutCode, orders::ReadOrderRequisites()));
  report::ShowPreview(report, parent);
}
