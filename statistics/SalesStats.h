// Everything ever ordered in one currency (or within a period), totalled per
// goods, per supplier or per client: the statements, the currencies to choose
// from, the sorts and the chart's top lines.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "app/Database.h"

namespace statistics {

enum class SalesView { Goods = 0, Suppliers = 1, Clients = 2 };
inline constexpr int kSalesViewCount = 3;

// A period of order dates, both ends included; null dates mean all time.
struct SalesPeriod {
  QDate first;
  QDate last;
  bool AllTime() const { return first.isNull() || last.isNull(); }
  bool operator==(const SalesPeriod&) const = default;
};

// One line of a view: the cells as the list shows them (sums as the database
// returns them, no grouping, decimal comma) and, for the number columns, the
// values with their signs.
struct SalesRow {
  QStringList cells;
  QList<double> numbers;  // per cell; 0 for the text cells
};

struct SalesColumn {
  QString title;
  int width = 0;
  bool number = false;  // number cells are centred
};
QList<SalesColumn> ColumnsOf(SalesView view);

// The "Прод.сума" column: the chart's measure.
int SaleColumn(SalesView view);

struct SortEntry {
  QString text;
  int column = 0;
  bool number = false;
};
QList<SortEntry> SortEntriesOf(SalesView view);

// The grouped statement of a view over the order lines themselves: what the
// totals must always equal. The currency is :Name_param1 and sits in WHERE;
// the period's ends are :Name_param2 and :Name_param3 when it has them. The
// empty currency stands for the lines without one, null or empty, and then
// has no parameter.
QString SalesSql(SalesView view, bool emptyCurrency, bool period);
QList<QVariant> SalesValues(const QString& currency, const SalesPeriod& period);

// A period of order dates cut into the whole months it covers (read from the
// monthly totals) and the partial months at its ends (read from the lines by
// their date): the whole months run from `firstMonth` to `lastMonth` (year *
// 100 + month; none when first > last), the partial ones are headFirst ..
// headLast and tailFirst .. tailLast (null dates when the period has none).
struct PeriodParts {
  int firstMonth = 1;
  int lastMonth = 0;
  QDate headFirst, headLast;
  QDate tailFirst, tailLast;
};
PeriodParts CutIntoMonths(const QDate& first, const QDate& last);

// The statement that reads a view's rows from the totals (STAT_SALES, the log
// not yet folded into them and, for a period, the lines of its partial
// months), ungrouped: the view's texts, the number of lines and each sum as a
// whole number of its smallest unit with its count of non-null values. Its
// values come from TotalsValues. GroupTotals groups them in memory (the
// engine sorts every text at its full declared width to group, ten times
// the cost of reading) and gives the rows and sums of SalesSql.
QString TotalsSql(SalesView view, bool emptyCurrency, bool period);
QList<QVariant> TotalsValues(const QString& currency, const SalesPeriod& period);
QList<SalesRow> GroupTotals(DbQuery& q, SalesView view);

// Moves the log of line changes into the totals (STAT_FOLD) in a transaction
// of its own. It gives way, leaving the log for the next time, when another
// workstation folds at the same moment: readers read the log as well, so the
// figures are the same either way.
void FoldTotals();

// Runs `read` on the shared query inside a snapshot: the totals and the log
// read by one statement or several come from one moment, never from either
// side of a fold.
void ReadInSnapshot(const std::function<void(DbQuery&)>& read);

// The view's lines of the currency within the period, in the alphabetical
// order of their first column (then of the others).
QList<SalesRow> LoadSales(SalesView view, const QString& currency, const SalesPeriod& period);

// The currencies that order lines use ("" for lines without one), stepped
// through the index from one to the next instead of reading every line.
extern const QString kUsedCurrenciesSql;

// Every currency that VALUTA lists or that order lines use, in alphabetical
// order; "" last when some lines have none.
QStringList LoadCurrencies();

// Sorts ascending by the entry's key: text in the program's alphabetical
// order, numbers by value with their signs. Equal keys keep their order.
void SortRows(QList<SalesRow>& rows, const SortEntry& entry);

// The alphabetical order of a fresh load: by the first column, then by the
// view's other text columns.
void SortByName(QList<SalesRow>& rows, SalesView view);

// The chart's bars: the `count` lines of the largest sale sums, largest
// first; equal sums keep the list's order.
struct ChartBar {
  QString label;
  double value = 0;
};
QList<ChartBar> TopBySale(const QList<SalesRow>& rows, SalesView view, int count = 20);
QString BarLabel(const SalesRow& row, SalesView view);

QString ViewTitle(SalesView view);  // "По товару", ...

}  // namespace statistics
