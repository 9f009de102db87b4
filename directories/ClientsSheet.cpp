/*
 * Describes the clients' spreadsheet as a sheet::Sheet: a title row, a heading row and one row per
 * client. Styles are given as ranges, and a row callback produces each row's cells on demand from
 * a shared copy of the rows.
 */
#include "directories/ClientsSheet.h"

#include <memory>

namespace clients {

using sheet::Cell;

sheet::Sheet ClientsSheet(const QList<ClientRow>& rows) {
  const int n = int(rows.size());
  // Sheet rows count from 1: the title in 1, headings in 2, clients in 3 to n+2; with three
  // clients last is "5" and the border covers A2:N5.
  const QString last = QString::number(n + 2);
  sheet::Sheet s;
  s.name = QStringLiteral(" Перелік клієнтів ");
  s.columnWidths = {35, 16, 9, 9, 17, 10, 15, 11, 11, 11, 11, 11, 25, 10};
  s.columnStyle.fontName = QStringLiteral("Arial");
  s.columnStyle.fontSize = 10;
  sheet::Style bold;
  bold.fontName = QStringLiteral("Arial");
  bold.fontSize = 10;
  bold.bold = true;
  sheet::Style header;
  header.fill = sheet::kCyan;
  header.align = sheet::Align::Centre;
  sheet::Style border;
  border.border = true;
  sheet::Style left;
  left.align = sheet::Align::Left;
  s.areas = {sheet::Range(QStringLiteral("A1:P1"), bold),
             sheet::Range(QStringLiteral("A2:N2"), header),
             sheet::Range(QStringLiteral("A2:N2"), bold),
             sheet::Range(QStringLiteral("A2:N") + last, border)};
  // With no clients this range would be B3:N2, ending above its start, so it is added only when
  // there is a client.
  if (n > 0) s.areas.append(sheet::Range(QStringLiteral("B3:N") + last, left));
  s.rowCount = n + 2;
  // The callback outlives this call, so it keeps the rows through a shared copy.
  auto data = std::make_shared<QList<ClientRow>>(rows);
  s.row = [data](int r) -> QList<Cell> {
    // The callback's r counts from 0; the title goes into the third cell.
    if (r == 0) return {Cell{}, Cell{}, Cell::MakeText(QStringLiteral("Перелік клієнтів"))};
    QList<Cell> cells;
    if (r == 1) {
      for (const char* h :
           {"Клієнт", "Фірма", "Посадп", "Адреса", "Автомобіль", "VIN-код", "Моб.тел", "Роб.тел",
            "Дом.тел.", "Диск.карта", "WhatsApp", "E-mail", "Телеграм", "Знижка в %"})
        cells.append(Cell::MakeText(QString::fromUtf8(h)));
      return cells;
    }
    // Every value goes in as text, so that VIN codes, phones and the discount
    // keep their leading zeros and their exact spelling.
    const ClientRow& row = data->at(r - 2);
    for (int f = kClient; f <= kDiscount; ++f) cells.append(Cell::MakeText(row.value(f)));
    return cells;
  };
  s.paperSize = 9;
  s.landscape = true;
  s.leftMargin = s.rightMargin = 0.54;
  s.topMargin = s.bottomMargin = 0.44;
  s.selectedRow = 1;
  s.selectedColumn = 0;
  return s;
}

}  // namespace clients
