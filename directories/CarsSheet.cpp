#include "directories/CarsSheet.h"

#include <algorithm>
#include <memory>

namespace cars {

using sheet::Cell;

namespace {

// A year or a mileage the spreadsheet would read as a number: digits only,
// no leading zero, short enough to stay exact.
bool IsPlainWholeNumber(const QString& text) {
  if (text.isEmpty() || text.size() > 12 || (text.size() > 1 && text.startsWith(u'0')))
    return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

sheet::Sheet CarsSheet(const QList<CarRow>& rows) {
  const int n = int(rows.size());
  const QString last = QString::number(n + 2);
  sheet::Sheet s;
  s.name = QStringLiteral(" Перелік автомобіилей ");
  s.columnWidths = {20, 26, 20, 20, 20, 14, 14, 11, 11, 11, 11, 11, 11, 11, 15, 15};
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
             sheet::Range(QStringLiteral("A2:P2"), header),
             sheet::Range(QStringLiteral("A2:P2"), bold),
             sheet::Range(QStringLiteral("A2:P") + last, border)};
  if (n > 0) s.areas.append(sheet::Range(QStringLiteral("B3:P") + last, left));
  s.rowCount = n + 2;
  auto data = std::make_shared<QList<CarRow>>(rows);
  s.row = [data](int r) -> QList<Cell> {
    if (r == 0) return {Cell{}, Cell{}, Cell::MakeText(QStringLiteral("Перелік автомобілей"))};
    QList<Cell> cells;
    if (r == 1) {
      for (const char* h :
           {"Клієнт", "Адреса", "Телефон", "Марка автомобіля", "Модель автомобіля", "VIN-код",
            "Рік випуску", "Держ.номер", "Колір", "Пробіг", "Код двигуна", "Об\"єм двигуна",
            "Папливо", "Тип приводу", "Тип кузову", "Примітка"})
        cells.append(Cell::MakeText(QString::fromUtf8(h)));
      return cells;
    }
    // The year and the mileage go in as numbers when they are plain whole
    // numbers, as the spreadsheet would read them; everything else as text,
    // so that VIN codes and plates keep their leading zeros.
    const CarRow& row = data->at(r - 2);
    for (int f = kClient; f <= kNote; ++f) {
      const QString text = row.value(f);
      if ((f == kYear || f == kMileage) && IsPlainWholeNumber(text))
        cells.append(Cell::MakeNumber(text.toDouble()));
      else
        cells.append(Cell::MakeText(text));
    }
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

}  // namespace cars
