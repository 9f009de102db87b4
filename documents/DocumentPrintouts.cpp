/*
 * Lays out the printouts of the three sales documents as banded reports, in report units across a
 * page about 700 wide. Each report keeps the print data it was given. SetHeaderTexts copies that
 * data into shown_ without its lines, and the title and summary bands read shown_.
 * SetDetailTexts(index) copies one line into line_, and DetailBand reads it, so each setter must
 * run before its band is built. The invoice and delivery note share the table, totals and
 * signature helpers. The receipt builds its left copy and lets BothCopies repeat it to the right.
 */
#include "documents/DocumentPrintouts.h"

#include <QFontMetricsF>

#include "app/Formats.h"
#include "reports/Amounts.h"
#include "reports/PrintPreview.h"

using report::Align;
using report::Band;
using report::CompleteAmount;
using report::KeepInBox;

namespace {

// ---- invoice and delivery note ----------------------------------------------

constexpr double kLeft = 6;
constexpr double kRight = 701;
// The five inner column rules between kLeft and kRight, giving six columns: number, description,
// unit, quantity, price and sum.
const QList<double> kDividers{35, 395, 460, 515, 610};
// Every detail row is 37 units high; its texts sit 3 units below the top and are 31 high.
constexpr double kDetailHeight = 37;

// Where a detail line's texts go: x from and to.
struct DetailPlaces {
  // Only the unit, quantity and sum cells and the type size differ between the invoice and the
  // note; the number, description and price cells are the same for both.
  double unit[2];
  double count[2];
  double sum[2];
  int pixelSize;
};
const DetailPlaces kInvoicePlaces{{403, 457}, {468, 513}, {614, 697}, 13};
const DetailPlaces kNotePlaces{{399, 457}, {463, 513}, {615, 699}, 12};

// Margins in mm, in left, top, right, bottom order: 12 on the left, 10 on the other sides.
report::PageSetup PortraitSetup() {
  report::PageSetup s;
  s.orientation = QPageLayout::Portrait;
  s.marginsMm = QMarginsF(12, 10, 10, 10);
  return s;
}

// The edges are kLeft, the five dividers and kRight, seven in all, so `heads` may hold at most six
// captions, one per cell; a seventh would index past the edges.
void TableHead(Band& b, double y, double height, const QStringList& heads) {
  b.Frame(kLeft, y, kRight, y + height, kDividers);
  QList<double> edges{kLeft};
  edges += kDividers;
  edges.append(kRight);
  for (int i = 0; i < heads.size(); ++i) {
    auto& t = b.Text(edges[i], y, edges[i + 1] - edges[i], height, heads[i], 13, Align::Center);
    t.bold = true;
    t.middle = true;
  }
}

// A detail line: a description too long for its cell wraps and makes the row
// taller; a longer number, unit, quantity or amount first gets smaller.
Band DetailRow(const DocumentPrintLine& line, const DetailPlaces& at) {
  Band b;
  b.height = kDetailHeight;
  b.Frame(kLeft, 0, kRight, kDetailHeight, kDividers);
  const int px = at.pixelSize;
  // The returned pointer is used at once, before the next cell is added, only to turn off
  // shrinking for the description.
  auto cell = [&b, px](double from, double to, const QString& text, Align align) {
    auto& t = b.Text(from, 3, to - from, kDetailHeight - 6, text, px, align);
    t.middle = true;
    KeepInBox(t);
    return &t;
  };
  cell(kLeft, 34, line.number, Align::Center);
  cell(40, 393, line.description, Align::Left)->shrink = false;
  cell(at.unit[0], at.unit[1], line.unit, Align::Center);
  cell(at.count[0], at.count[1], line.count, Align::Center);
  // The price cell spans 519 to 609 for both kinds, just inside the dividers at 515 and 610.
  cell(519, 609, CompleteAmount(line.price), Align::Center);
  cell(at.sum[0], at.sum[1], CompleteAmount(line.sum), Align::Center);
  return b;
}

// The three totals beside their labels, in a box ruled between the rows.
void Totals(Band& b, const QStringList& labels, const QStringList& amounts, int pixelSize) {
  // The box runs from x 610 to 701 and is 69 high, split into three rows of 23 by the rules at 23
  // and 46. `labels` and `amounts` need at least three entries each.
  b.Frame(610, 0, kRight, 69, {});
  b.Line(610, 23, kRight, 23);
  b.Line(610, 46, kRight, 46);
  const double labelY[] = {0, 26, 49};
  for (int i = 0; i < 3; ++i) {
    // Labels stand left of the box at x 540, lowered by 3 to line up with the 23-high amount rows
    // at y 0, 23 and 46.
    b.Text(540, labelY[i], 70, 17, labels[i]);
    auto& amount =
        b.Text(610, i * 23, 91, 23, CompleteAmount(amounts[i]), pixelSize, Align::Center);
    amount.middle = true;
    KeepInBox(amount);
  }
}

// "Всього на суму:" with its rule; the grand total in words above the rule
// when it reads as an amount and the words are wanted.
void AmountLine(Band& b, double ruleFrom, const QString& grandTotal, bool inWords) {
  b.Text(1, 68, 110, 17, QStringLiteral("Всього на суму:"));
  b.Line(ruleFrom, 80, 539, 80);
  if (!inWords) return;
  // A grand total that does not read as an amount leaves only the label and the empty rule.
  const std::optional<double> value = report::AmountValue(grandTotal);
  if (!value) return;
  const QString words = report::AmountInWords(*value);
  if (words.isEmpty()) return;
  // The largest size down to 10 px that keeps the words on one line above
  // the rule; longer words take more lines, upwards, the last on the rule.
  const double width = 539 - ruleFrom - 2;
  for (int px = 13; px >= 10; --px) {
    report::Band probe;
    probe.Text(0, 0, width, px + 4, words, px).wrap = true;
    const qsizetype lines = report::Fit(probe).texts[0].lines.size();
    if (lines == 1 || px == 10) {
      const QFontMetricsF metrics(report::ReportFont(px));
      // The last line's baseline sits at 79, one unit above the rule at 80. Each extra line raises
      // the top by one line height; with two lines, y = 79 - ascent - height.
      const double y = 79 - metrics.ascent() - (lines - 1) * metrics.height();
      b.Text(ruleFrom + 2, y, width, lines * metrics.height(), words, px).wrap = true;
      return;
    }
  }
}

// The rules start at the given x so that they begin after each label, which differs in width
// between the kinds; the released rule ends at 351 and the received rule at kRight.
void Signatures(Band& b, double releasedRule, double receivedRule) {
  b.Text(4, 126, 72, 17, QStringLiteral("Відпущено:"));
  b.Line(releasedRule, 140, 351, 140);
  b.Text(367, 126, 67, 17, QStringLiteral("Отримано:"));
  b.Line(receivedRule, 140, kRight, 140);
}

// ---- sales receipt -------------------------------------------------------------

constexpr double kCopyShift = 519;
// One copy spans x 0 to 510; the copy is shifted by 519, and the cut rule at 518 falls in the gap
// between the copies.
constexpr double kCopyRight = 510;
const QList<double> kReceiptDividers{45, 252, 300, 353, 430};
constexpr double kReceiptDetailHeight = 40;
constexpr double kCutX = 518;

// Both copies of a band: the items of the left copy, repeated 519 units to
// the right, and the cut rule between them.
Band BothCopies(const Band& left) {
  Band b = left;
  // It loops over `left`, not `b`, so the shifted items just appended are not shifted and appended
  // again.
  for (report::TextItem t : left.texts) {
    t.box.translate(kCopyShift, 0);
    b.texts.append(t);
  }
  for (report::LineItem l : left.lines) {
    l.line.translate(kCopyShift, 0);
    b.lines.append(l);
  }
  // The cut rule runs the full height of the band, with line width 0.5.
  b.Line(kCutX, 0, kCutX, b.height, 0.5);
  return b;
}

void ReceiptHead(Band& b, double y) {
  const double height = 30;  // down to the first row
  // Same layout as TableHead, but with the receipt's dividers and its right edge at kCopyRight.
  b.Frame(0, y, kCopyRight, y + height, kReceiptDividers);
  const QStringList heads{QStringLiteral("№"),    QStringLiteral("Найменування"),
                          QStringLiteral("Од."),  QStringLiteral("Кільк."),
                          QStringLiteral("Ціна"), QStringLiteral("Сума")};
  QList<double> edges{0};
  edges += kReceiptDividers;
  edges.append(kCopyRight);
  for (int i = 0; i < heads.size(); ++i) {
    auto& t = b.Text(edges[i], y, edges[i + 1] - edges[i], height, heads[i], 13, Align::Center);
    t.bold = true;
    t.middle = true;
  }
}

QString DateText(const QDate& date) {
  return FormatDate(date);
}

}  // namespace

// ---- TForm46 ------------------------------------------------------------------

TForm46::TForm46(InvoicePrintData data, bool amountInWords)
    : data_(std::move(data)), amountInWords_(amountInWords) {}

// Both the invoice and the delivery note print portrait, with the same margins.
report::PageSetup TForm46::Setup() const {
  return PortraitSetup();
}

QString TForm46::DocumentName() const {
  return QStringLiteral("Рахунок-фактура %1").arg(data_.number);
}

void TForm46::SetHeaderTexts() {
  // Lines are left out of shown_; the report receives them one at a time through SetDetailTexts.
  shown_ = data_;
  shown_.lines.clear();
}

Band TForm46::TitleBand() const {
  Band b;
  // The 225 height takes in the table head drawn at y 190 to 225, so the rows follow the title
  // directly.
  b.height = 225;
  // Supplier, recipient and payer each get a 34-high box, room for two lines, that KeepInBox holds
  // them to.
  KeepInBox(b.Text(6, 6, 695, 34, QStringLiteral("Постачальник: ") + shown_.supplier));
  KeepInBox(b.Text(6, 50, 695, 34, QStringLiteral("Отримувач: ") + shown_.recipient));
  KeepInBox(b.Text(6, 95, 695, 34, QStringLiteral("Платник: ") + shown_.payer));
  auto& heading = b.Text(6, 140, 695, 19, QStringLiteral("Рахунок-фактура № ") + shown_.number, 15,
                         Align::Center);
  heading.bold = true;
  KeepInBox(heading);
  b.Text(6, 164, 695, 19, QStringLiteral("від: ") + DateText(shown_.date), 15, Align::Center).bold =
      true;
  TableHead(b, 190, 35,
            {QStringLiteral("№"), QStringLiteral("Найменування"), QStringLiteral("Од.вим."),
             QStringLiteral("Кіл."), QStringLiteral("Ціна"), QStringLiteral("Сума")});
  return b;
}

Band TForm46::TableHeadBand() const {
  Band b;
  b.height = 35;
  TableHead(b, 0, 35,
            {QStringLiteral("№"), QStringLiteral("Найменування"), QStringLiteral("Од.вим."),
             QStringLiteral("Кіл."), QStringLiteral("Ціна"), QStringLiteral("Сума")});
  return b;
}

Band TForm46::DetailBand() const {
  return DetailRow(line_, kInvoicePlaces);
}

// The summary is 194 high: totals box at the top, the amount line at 68 to 80, signatures at 126
// to 140, and the pay-by date at 157.
Band TForm46::SummaryBand() const {
  Band b;
  b.height = 194;
  Totals(b, {QStringLiteral("Разом::"), QStringLiteral("В т.ч.ПДВ:"), QStringLiteral("Всього:")},
         {shown_.total, shown_.tax, shown_.grandTotal}, 13);
  // The invoice's amount rule starts at 112 and the note's at 110, after the "Всього на суму:"
  // label.
  AmountLine(b, 112, shown_.grandTotal, amountInWords_);
  Signatures(b, 76, 434);
  b.Text(540, 157, 161, 17, QStringLiteral("Оплатити до: ") + DateText(shown_.payBy));
  return b;
}

// ---- TForm48 ------------------------------------------------------------------

TForm48::TForm48(DeliveryNotePrintData data, bool amountInWords)
    : data_(std::move(data)), amountInWords_(amountInWords) {}

report::PageSetup TForm48::Setup() const {
  return PortraitSetup();
}

QString TForm48::DocumentName() const {
  return QStringLiteral("Товарна накладна %1").arg(data_.number);
}

void TForm48::SetHeaderTexts() {
  shown_ = data_;
  shown_.lines.clear();
}

namespace {
const QStringList& NoteHeads() {
  static const QStringList heads{QStringLiteral("№"),      QStringLiteral("Найменування товару"),
                                 QStringLiteral("Од.вим"), QStringLiteral("Кіл."),
                                 QStringLiteral("Ціна"),   QStringLiteral("Сума")};
  return heads;
}
}  // namespace

Band TForm48::TitleBand() const {
  Band b;
  // The title ends with the table head drawn at y 206, 36 high.
  b.height = 236;
  KeepInBox(b.Text(6, 6, 695, 34, QStringLiteral("Постачальник: ") + shown_.supplier));
  KeepInBox(b.Text(6, 50, 695, 34, QStringLiteral("Отримувач: ") + shown_.recipient));
  KeepInBox(b.Text(6, 93, 695, 34, QStringLiteral("Платник: ") + shown_.payer));
  // Down to the heading: two lines of smaller type when one is not enough.
  KeepInBox(b.Text(6, 136, 695, 22, QStringLiteral("Умови продажу: ") + shown_.conditions));
  auto& heading = b.Text(6, 158, 695, 19, QStringLiteral("Товарна накладна №") + shown_.number, 15,
                         Align::Center);
  heading.bold = true;
  KeepInBox(heading);
  b.Text(6, 180, 695, 19, QStringLiteral("від: ") + DateText(shown_.date), 15, Align::Center).bold =
      true;
  TableHead(b, 206, 36, NoteHeads());
  return b;
}

Band TForm48::TableHeadBand() const {
  Band b;
  b.height = 36;
  TableHead(b, 0, 36, NoteHeads());
  return b;
}

Band TForm48::DetailBand() const {
  return DetailRow(line_, kNotePlaces);
}

Band TForm48::SummaryBand() const {
  Band b;
  b.height = 194;
  Totals(b, {QStringLiteral("Разом:"), QStringLiteral("В т.ч.ПДВ:"), QStringLiteral("Всього:")},
         {shown_.total, shown_.tax, shown_.grandTotal}, 12);
  // The note uses 12 px amounts in its totals, against 13 px on the invoice.
  AmountLine(b, 110, shown_.grandTotal, amountInWords_);
  Signatures(b, 100, 460);
  // The attorney's series, number and date share one line under the received signature, held to
  // its 330-wide box.
  KeepInBox(b.Text(367, 160, 330, 17,
                   QStringLiteral("По дов.серії:") + shown_.attorneySeries + QStringLiteral(" №") +
                       shown_.attorneyNumber + QStringLiteral(" от:") +
                       DateText(shown_.attorneyDate)));
  return b;
}

// ---- TForm44 ------------------------------------------------------------------

report::PageSetup TForm44::Setup() const {
  // The receipt prints landscape so that its two copies, 1029 units wide together, stand side by
  // side.
  report::PageSetup s;
  s.orientation = QPageLayout::Landscape;
  s.marginsMm = QMarginsF(10, 10, 10, 10);
  return s;
}

QString TForm44::DocumentName() const {
  return QStringLiteral("Товарний чек %1").arg(data_.number);
}

void TForm44::SetHeaderTexts() {
  shown_ = data_;
  shown_.lines.clear();
}

Band TForm44::TitleBand() const {
  Band b;
  b.height = 206;
  KeepInBox(b.Text(3, 3, 507, 17, QStringLiteral("Продавець: ") + shown_.seller));
  KeepInBox(b.Text(4, 20, 506, 17, QStringLiteral("Адреса: ") + shown_.address));
  KeepInBox(b.Text(4, 38, 506, 17, QStringLiteral("Телефон: ") + shown_.phone));
  b.Text(4, 55, 506, 17, QStringLiteral("Повернення(обмін) товару дозволено якщо:"));
  // The first condition gets a 34-high box at 13 px, from 73 to 107; the other three get 16-high
  // boxes at 12 px, stacked from 108.
  const double conditionY[] = {73, 108, 124, 140};
  const double conditionHeight[] = {34, 16, 16, 16};
  for (int i = 0; i < 4; ++i) {
    // A condition the data does not have prints as an empty box.
    const QString text = i < shown_.conditions.size() ? shown_.conditions[i] : QString();
    KeepInBox(b.Text(4, conditionY[i], 506, conditionHeight[i], text, i == 0 ? 13 : 12));
  }
  auto& heading = b.Text(3, 156, 507, 19,
                         QStringLiteral("Товарний чек №") + shown_.number +
                             QStringLiteral("  от ") + DateText(shown_.date),
                         15, Align::Center);
  heading.bold = true;
  KeepInBox(heading);
  // The head runs from 176 to 206, ending exactly at the band's height.
  ReceiptHead(b, 176);
  return BothCopies(b);
}

Band TForm44::TableHeadBand() const {
  Band b;
  b.height = 30;
  ReceiptHead(b, 0);
  return BothCopies(b);
}

Band TForm44::DetailBand() const {
  // Same scheme as DetailRow, but with the receipt's column places, a fixed 12 px size and rows 40
  // high.
  Band b;
  b.height = kReceiptDetailHeight;
  b.Frame(0, 0, kCopyRight, kReceiptDetailHeight, kReceiptDividers);
  auto cell = [&b](double from, double to, const QString& text, Align align) {
    auto& t = b.Text(from, 3, to - from, kReceiptDetailHeight - 6, text, 12, align);
    t.middle = true;
    KeepInBox(t);
    return &t;
  };
  cell(1, 41, line_.number, Align::Center);
  cell(49, 249, line_.description, Align::Left)->shrink = false;
  cell(256, 296, line_.unit, Align::Center);
  cell(304, 348, line_.count, Align::Center);
  cell(358, 426, CompleteAmount(line_.price), Align::Center);
  cell(433, 509, CompleteAmount(line_.sum), Align::Center);
  return BothCopies(b);
}

Band TForm44::SummaryBand() const {
  Band b;
  b.height = 168;
  // The seller's name may wrap, but it is not held to its box.
  b.Text(4, 4, 353, 17, QStringLiteral("Товар відпустив: ") + shown_.releasedBy).wrap = true;
  KeepInBox(b.Text(360, 4, 150, 17, QStringLiteral("Всього:  ") + CompleteAmount(shown_.total)));
  return BothCopies(b);
}

// ---- previews -------------------------------------------------------------------

void ShowInvoicePrintout(const InvoicePrintData& data, QWidget* parent) {
  // The report is local to this call, so the preview must be done with it by the time ShowPreview
  // returns, as a modal preview is. The amount in words follows the default,
  // report::AmountInWordsEnabled().
  TForm46 report(data);
  report::ShowPreview(report, parent);
}

void ShowDeliveryNotePrintout(const DeliveryNotePrintData& data, QWidget* parent) {
  TForm48 report(data);
  report::ShowPreview(report, parent);
}

void ShowReceiptPrintout(const ReceiptPrintData& data, QWidget* parent) {
  TForm44 report(data);
  report::ShowPreview(report, parent);
}
