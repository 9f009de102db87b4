/*
 * Turns one sales view into a sheet::Sheet whose rows are produced on demand by a lambda. Row 0
 * holds the title, row 1 stays empty, row 2 holds the column headers, and rows 3 onward hold one
 * line each. Styled areas lie over the title, the header and the lines.
 */
#include "statistics/SalesSheet.h"

#include <algorithm>

#include "app/Formats.h"

namespace statistics {

sheet::Sheet SalesSheet(SalesView view, const QString& currency, const SalesPeriod& period,
                        const QList<SalesRow>& rows) {
  const QList<SalesColumn> columns = ColumnsOf(view);
  sheet::Sheet s;
  s.name = QStringLiteral("Статистика ") + ViewTitle(view).toLower();
  // Widths are the list's pixel widths divided by 7, never below 10: 260 gives about 37.1, 110
  // about 15.7, and 60 is raised to 10.
  for (const SalesColumn& c : columns) s.columnWidths << std::max(10.0, c.width / 7.0);
  const QString periodText =
      period.AllTime()
          ? QStringLiteral("за весь час")
          : QStringLiteral("з %1 по %2").arg(FormatDate(period.first), FormatDate(period.last));
  const QString title =
      QStringLiteral("Статистика %1, валюта: %2, %3")
          .arg(ViewTitle(view).toLower(),
               currency.isEmpty() ? QStringLiteral("без валюти") : currency, periodText);
  const int last = int(columns.size()) - 1;
  s.areas << sheet::Area{0, 0, 0, last, {{}, 12.0, true, {}, {}, {}}};
  // The title row and the header row each span every column; the header is the one filled with
  // sheet::kCyan and centred.
  s.areas << sheet::Area{2, 0, 2, last, {{}, {}, true, sheet::kCyan, true, sheet::Align::Centre}};
  // The lines' area exists only when there are lines. With 5 lines it covers rows 3 to 7, and
  // rowCount is 8.
  if (!rows.isEmpty())
    s.areas << sheet::Area{3, 0, 2 + int(rows.size()), last, {{}, {}, {}, {}, true, {}}};
  s.rowCount = 3 + int(rows.size());
  // The lambda captures rows, columns and title by value, so the sheet keeps working after this
  // function returns.
  s.row = [rows, columns, title](int r) {
    QList<sheet::Cell> cells;
    if (r == 0) {
      cells << sheet::Cell::MakeText(title);
    } else if (r == 2) {
      for (const SalesColumn& c : columns) cells << sheet::Cell::MakeText(c.title);
    } else if (r > 2) {
      const SalesRow& row = rows[r - 3];
      // A number column gets a numeric cell only when its text is not empty. The empty text
      // GroupTotals gives for an all-null sum stays an empty text cell rather than a 0.
      for (int c = 0; c < columns.size(); ++c)
        cells << (columns[c].number && !row.cells.value(c).isEmpty()
                      ? sheet::Cell::MakeNumber(row.numbers.value(c))
                      : sheet::Cell::MakeText(row.cells.value(c)));
    }
    return cells;
  };
  return s;
}

}  // namespace statistics
