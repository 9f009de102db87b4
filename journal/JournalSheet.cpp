/*
 * Turns journal rows into a spreadsheet description: RowsByDate orders a copy by parsed caption
 * date, JournalSheet lays out a title row, a heading row and one row per order together with
 * styles and page setup, and ExportJournal chains the two and hands the result to
 * sheet::ShowSheet. The sheet's rows are produced on demand by a callback that holds the rows
 * through a shared pointer, so the sheet owns its data once JournalSheet returns.
 */
#include "journal/JournalSheet.h"

#include <algorithm>
#include <memory>

#include "app/Formats.h"
#include "reports/SpreadsheetExport.h"

namespace journal {

using sheet::Cell;

QList<JournalRow> RowsByDate(QList<JournalRow> rows) {
  QList<QPair<QDate, int>> keys;
  keys.reserve(rows.size());
  // Each parsed date is paired with the row's position, so only the pairs are sorted.
  for (int i = 0; i < rows.size(); ++i) keys.append({ParseDate(rows.at(i).value(kDate)), i});
  // A caption that is no date sorts first; QDate's null is below every date.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<JournalRow> sorted;
  sorted.reserve(rows.size());
  // rows is a by-value copy, so moving out of it leaves the caller's list untouched.
  for (const auto& k : keys) sorted.append(std::move(rows[k.second]));
  return sorted;
}

sheet::Sheet JournalSheet(QList<JournalRow> rows) {
  const int n = int(rows.size());
  // The data start below two rows: 10 rows end on sheet row 12, which gives the ranges A2:H12 and
  // B3:H12.
  const QString last = QString::number(n + 2);
  sheet::Sheet s;
  s.name = QStringLiteral(" Замовлення ");
  s.columnWidths = {12, 46, 11, 11, 10, 14, 14, 11};
  s.columnStyle.fontName = QStringLiteral("Arial");
  s.columnStyle.fontSize = 10;
  sheet::Style title;
  title.fontName = QStringLiteral("Arial");
  title.fontSize = 10;
  title.bold = true;
  sheet::Style header;
  header.fill = sheet::kCyan;
  header.align = sheet::Align::Centre;
  sheet::Style border;
  border.border = true;
  sheet::Style left;
  left.align = sheet::Align::Left;
  // A bold title over A1:P1, a cyan centred bold heading row, and a border from the heading to the
  // last data row.
  s.areas = {sheet::Range(QStringLiteral("A1:P1"), title),
             sheet::Range(QStringLiteral("A2:H2"), header),
             sheet::Range(QStringLiteral("A2:H2"), title),
             sheet::Range(QStringLiteral("A2:H") + last, border)};
  // No data rows: nothing to align, and the header keeps its centring.
  if (n > 0) s.areas.append(sheet::Range(QStringLiteral("B3:H") + last, left));

  s.rowCount = n + 2;
  // The callback may be copied and outlive this call, so it holds the rows through a shared
  // pointer.
  auto data = std::make_shared<QList<JournalRow>>(std::move(rows));
  s.row = [data](int r) -> QList<Cell> {
    // Row 0 holds only the title, in the third cell (column C).
    if (r == 0) return {Cell{}, Cell{}, Cell::MakeText(QStringLiteral("Замовлення"))};
    if (r == 1) {
      QList<Cell> cells;
      for (const char* h : {"Дата", "Клієнт", "Сума", "Борг", "Валюта", "Стан оплати",
                            "Стан замовлення", "№ замовлення"})
        cells.append(Cell::MakeText(QString::fromUtf8(h)));
      return cells;
    }
    // Sheet row r shows data row r - 2.
    const JournalRow& row = data->at(r - 2);
    const QString dateText = row.value(kDate);
    const QDate date = ParseDate(dateText);
    // A caption that parses to a valid date becomes a date cell, anything else stays text; sum and
    // debt become signed numbers in the amount format.
    return {date.isValid() ? Cell::MakeDate(date) : Cell::MakeText(dateText),
            Cell::MakeText(row.value(kClient)),
            Cell::MakeNumber(ParseSignedNumber(row.value(kSum)), sheet::kAmountFormat),
            Cell::MakeNumber(ParseSignedNumber(row.value(kDebt)), sheet::kAmountFormat),
            Cell::MakeText(row.value(kCurrency)),
            Cell::MakeText(row.value(kPaymentState)),
            Cell::MakeText(row.value(kOrderState)),
            Cell::MakeText(row.value(kNumber))};
  };
  s.paperSize = 9;
  s.landscape = true;
  s.leftMargin = s.rightMargin = 0.54;
  s.topMargin = s.bottomMargin = 0.44;
  s.selectedRow = 1;  // A2
  s.selectedColumn = 0;
  return s;
}

QString ExportJournal(const QList<JournalRow>& rows, QWidget* parent) {
  return sheet::ShowSheet(JournalSheet(RowsByDate(rows)), parent);
}

}  // namespace journal
