/*
 * Builds the suppliers spreadsheet description and shows it through the shared export.
 * SuppliersSheet lays out a title row, a heading row and one row per supplier, building each row
 * on request from a shared copy of the list. ExportSuppliers shows the sheet. If an error's text
 * starts with the generic no-spreadsheet message, it swaps that message for the suppliers export's
 * own wording and rethrows.
 */
#include "directories/SuppliersSheet.h"

#include <memory>

#include "app/Errors.h"
#include "app/Formats.h"
#include "reports/SpreadsheetExport.h"

namespace references {

using sheet::Cell;

namespace {

// The first line of a failed suppliers export, as the shop knows it.
const QString kNoSpreadsheetServer = QStringLiteral("Неможливоо підключитись до серверу Excel");

}  // namespace

sheet::Sheet SuppliersSheet(const QList<Supplier>& suppliers) {
  // The last row number used in the ranges: there are two header rows above the suppliers, so 3
  // suppliers end at row 5, giving A2:J5 bordered and B3:J5 centred.
  const QString last = QString::number(suppliers.size() + 2);
  sheet::Sheet s;
  s.name = QStringLiteral("Постачальники");
  s.columnWidths = {30, 14, 15, 14, 18, 16, 16, 18, 16, 25};
  s.columnStyle.fontName = QStringLiteral("Times New Roman");
  s.columnStyle.fontSize = 12;
  sheet::Style title;
  title.fontName = QStringLiteral("Times New Roman");
  title.fontSize = 14;
  title.bold = true;
  sheet::Style headings;
  headings.fill = sheet::kCyan;
  headings.align = sheet::Align::Centre;
  headings.fontName = QStringLiteral("Times New Roman");
  headings.fontSize = 12;
  headings.bold = true;
  sheet::Style border;
  border.border = true;
  sheet::Style centre;
  centre.align = sheet::Align::Centre;
  s.areas = {sheet::Range(QStringLiteral("A1:J1"), title),
             sheet::Range(QStringLiteral("A2:J2"), headings),
             sheet::Range(QStringLiteral("A2:J") + last, border),
             sheet::Range(QStringLiteral("B3:J") + last, centre)};

  s.rowCount = int(suppliers.size()) + 2;
  // The lambda holds the copy through a shared_ptr, so the rows outlive this call and every copy
  // of the Sheet shares one list.
  auto rows = std::make_shared<QList<Supplier>>(suppliers);
  s.row = [rows](int r) -> QList<Cell> {
    // Row 0 leaves column A empty and puts the title text in column B.
    if (r == 0) return {Cell{}, Cell::MakeText(QStringLiteral("Перелік постачальників"))};
    if (r == 1) {
      QList<Cell> cells;
      for (const char* h : {"Постачальник", "Адрес", "Моб.телефон", "Роб.телефон", "Факс",
                            "Інтернет-сайт", "ICQ,Skype", "E-mail", "Знижка в %", "Реквізити"})
        cells << Cell::MakeText(QString::fromUtf8(h));
      return cells;
    }
    // Rows from 2 on map to suppliers by r - 2, which matches rowCount.
    const Supplier& supplier = rows->at(r - 2);
    QList<Cell> cells;
    for (const QString& v : supplier.Values()) cells << Cell::MakeText(v);
    // Column I (index 8) gets a number parsed from the discount text rather than the text itself.
    cells[8] = Cell::MakeNumber(ParseNumber(supplier.discount));
    return cells;
  };
  s.paperSize = 9;
  s.landscape = true;
  s.leftMargin = s.rightMargin = 0.54;
  s.topMargin = s.bottomMargin = 0.44;
  s.selectedRow = 1;  // A2
  s.selectedColumn = 0;
  return s;
}

QString ExportSuppliers(const QList<Supplier>& suppliers, QWidget* parent) {
  try {
    return sheet::ShowSheet(SuppliersSheet(suppliers), parent, kNoSpreadsheetServer);
  } catch (const OrvelaError& e) {
    QString text = e.text();
    // Only a message that starts with the generic text is rewritten; any other text is rethrown
    // unchanged in a new OrvelaError.
    if (text.startsWith(sheet::kNoSpreadsheet))
      text.replace(0, sheet::kNoSpreadsheet.size(), kNoSpreadsheetServer);
    throw OrvelaError(text);
  }
}

}  // namespace references
