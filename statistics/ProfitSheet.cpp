/*
 * Builds a spreadsheet description of the profit list: a title row, an empty row, a header row,
 * and one row per line, each with formatting areas laid over it. Rows are produced on demand by a
 * lambda that captures the lines and the title by value, so the sheet does not depend on the
 * caller's list afterwards.
 */
#include "statistics/ProfitSheet.h"

namespace statistics {

sheet::Sheet ProfitSheet(const QString& month, const QString& year, const QString& filter,
                         const QList<ProfitLine>& lines) {
  sheet::Sheet s;
  s.name = QStringLiteral("Прибуток %1 %2").arg(month, year);
  s.columnWidths = {16, 16, 16, 12};
  s.areas << sheet::Area{0, 0, 0, 3, {{}, 12.0, true, {}, {}, {}}};
  s.areas << sheet::Area{2, 0, 2, 3, {{}, {}, true, sheet::kCyan, true, sheet::Align::Centre}};
  // The data area is skipped when there are no lines, since its range would run from row 3 to row
  // 2; with 2 lines it covers rows 3 to 4.
  if (!lines.isEmpty())
    s.areas << sheet::Area{3, 0, 2 + int(lines.size()), 3, {{}, {}, {}, {}, true, {}}};
  s.rowCount = 3 + int(lines.size());
  const QString title =
      QStringLiteral("Статистика по прибутку: %1 %2, %3").arg(month, year, filter.toLower());
  s.row = [lines, title](int r) {
    QList<sheet::Cell> cells;
    if (r == 0) {
      cells << sheet::Cell::MakeText(title);
    } else if (r == 2) {
      for (const char* h : {"Зак.сума", "Прод.сума", "Прибуток", "Валюта"})
        cells << sheet::Cell::MakeText(QString::fromUtf8(h));
    } else if (r > 2) {
      // Row r maps to lines[r - 3]. Row 1 gets no branch and stays empty.
      const ProfitLine& l = lines[r - 3];
      cells << sheet::Cell::MakeNumber(l.purchase, sheet::kAmountFormat)
            << sheet::Cell::MakeNumber(l.sale, sheet::kAmountFormat)
            << sheet::Cell::MakeNumber(l.profit, sheet::kAmountFormat)
            << sheet::Cell::MakeText(l.currency);
    }
    return cells;
  };
  return s;
}

}  // namespace statistics
