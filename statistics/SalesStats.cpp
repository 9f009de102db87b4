/*
 * Reads the sales statistics of one view, currency and optional period, and gives the window its
 * tables of columns, sorts and titles. LoadSales first runs FoldTotals, then reads inside
 * ReadInSnapshot the statement from TotalsSql bound to TotalsValues. That statement unions the
 * kept totals, the unfolded log and, for a period, the raw lines of the partial months that
 * CutIntoMonths finds. GroupTotals merges these ungrouped rows in memory by their text keys and
 * turns the integer sums into cells and numbers, and SortByName orders them. The per-view tables
 * must agree with GroupTotals in column count and order.
 */
#include "statistics/SalesStats.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/TextOrder.h"

namespace statistics {

namespace {

// Pieces of one view's SalesSql; textCount is also how many leading cells GroupTotals and
// SortByName treat as the key: 3 for goods, 1 otherwise.
struct ViewShape {
  const char* groupColumns;  // selected and grouped
  const char* sums;          // selected after them
  int textCount;             // cells that are text
};

// Any value that is neither Goods nor Suppliers, Clients included, falls through to the clients
// shape after the switch.
ViewShape ShapeOf(SalesView view) {
  switch (view) {
    case SalesView::Goods:
      return {"ZNAMES, ZBRAND, ZCODE", "sum(COUNTS) as COUNTS, sum(PSUMMA) as PSUMMA", 3};
    case SalesView::Suppliers:
      return {"ZPOSTAVKA", "sum(COUNTS) as COUNTS, sum(PSUMMA) as PSUMMA, sum(ZSUMMA) as ZSUMMA",
              1};
    case SalesView::Clients:
      break;
  }
  return {"CLIENT", "sum(COUNTS) as COUNTS, sum(PSUMMA) as PSUMMA", 1};
}

}  // namespace

// Texts come first, then numbers, in the order GroupTotals appends them: 3 + 2 columns for goods,
// 1 + 3 for suppliers, 1 + 2 for clients. The widths are the list's pixel widths.
QList<SalesColumn> ColumnsOf(SalesView view) {
  switch (view) {
    case SalesView::Goods:
      return {{QStringLiteral("Найменування"), 260, false},
              {QStringLiteral("Виробник"), 120, false},
              {QStringLiteral("Код товару"), 130, false},
              {QStringLiteral("Кільк."), 110, true},
              {QStringLiteral("Прод.сума"), 100, true}};
    case SalesView::Suppliers:
      return {{QStringLiteral("Постачальник"), 390, false},
              {QStringLiteral("Кільк."), 110, true},
              {QStringLiteral("Прод.сума"), 110, true},
              {QStringLiteral("Зак.сума"), 110, true}};
    case SalesView::Clients:
      break;
  }
  return {{QStringLiteral("Клієнт"), 465, false},
          {QStringLiteral("Кільк."), 125, true},
          {QStringLiteral("Прод.сума"), 125, true}};
}

// Index of "Прод.сума" in ColumnsOf: 4 for goods, after three texts and the quantity, and 2 for
// the one-text views.
int SaleColumn(SalesView view) {
  return view == SalesView::Goods ? 4 : 2;
}

QList<SortEntry> SortEntriesOf(SalesView view) {
  switch (view) {
    case SalesView::Goods:
      return {{QStringLiteral("По найменуванню"), 0, false},
              {QStringLiteral("По виробнику"), 1, false},
              {QStringLiteral("По кількості"), 3, true},
              {QStringLiteral("По прод.сумі"), 4, true}};
    case SalesView::Suppliers:
      return {{QStringLiteral("По постачальнику"), 0, false},
              {QStringLiteral("По кільк."), 1, true},
              {QStringLiteral("По прод.сумі"), 2, true},
              {QStringLiteral("По зак.сумі"), 3, true}};
    case SalesView::Clients:
      break;
  }
  return {{QStringLiteral("По клієнту"), 0, false},
          {QStringLiteral("По кільк."), 1, true},
          {QStringLiteral("По прод.сумі"), 2, true}};
}

QString ViewTitle(SalesView view) {
  switch (view) {
    case SalesView::Goods:
      return QStringLiteral("По товару");
    case SalesView::Suppliers:
      return QStringLiteral("По постачальнику");
    case SalesView::Clients:
      break;
  }
  return QStringLiteral("По клієнтам");
}

// Placeholder names shift with the currency. Without a currency, the period's ends take
// :Name_param1 and :Name_param2, so the names always count up from 1, matching SalesValues. For
// suppliers with a currency and a period, the statement ends "EDOPLATI = :Name_param1 and ZDATE
// between :Name_param2 and :Name_param3 group by ZPOSTAVKA".
QString SalesSql(SalesView view, bool emptyCurrency, bool period) {
  const ViewShape shape = ShapeOf(view);
  QString sql = QStringLiteral("select %1, %2 from ZAKAZLIST where ")
                    .arg(QLatin1String(shape.groupColumns), QLatin1String(shape.sums));
  sql += emptyCurrency ? QStringLiteral("(EDOPLATI = '' or EDOPLATI is null)")
                       : QStringLiteral("EDOPLATI = :Name_param1");
  if (period)
    sql += emptyCurrency ? QStringLiteral(" and ZDATE between :Name_param1 and :Name_param2")
                         : QStringLiteral(" and ZDATE between :Name_param2 and :Name_param3");
  sql += QStringLiteral(" group by %1").arg(QLatin1String(shape.groupColumns));
  return sql;
}

// An empty currency adds no value and an all-time period adds none, so the list holds 0 to 3
// values, matching the placeholders of SalesSql.
QList<QVariant> SalesValues(const QString& currency, const SalesPeriod& period) {
  QList<QVariant> values;
  if (!currency.isEmpty()) values << currency;
  if (!period.AllTime()) values << period.first << period.last;
  return values;
}

namespace {

// A null date is passed as a default DbValue instead of as a date.
DbValue DateValue(const QDate& d) {
  return d.isNull() ? DbValue() : DbValue(d);
}

// Year and month as one integer ordered like the calendar: month 3 of year Y is Y * 100 + 3, so
// BETWEEN on the YM column picks whole months in order.
int MonthKey(const QDate& d) {
  return d.year() * 100 + d.month();
}

}  // namespace

// Take the 15th of month 1 to the 10th of month 3 of one year. firstWhole is the 1st of month 2,
// afterLast the 11th of month 3 and endWhole the 1st of month 3. The whole months are month 2
// alone, the head runs from the 15th to the last day of month 1, and the tail from the 1st to the
// 10th of month 3.
PeriodParts CutIntoMonths(const QDate& first, const QDate& last) {
  PeriodParts parts;
  // A reversed period keeps the defaults: firstMonth 1 above lastMonth 0 matches no month, and
  // every partial date stays null.
  if (first > last) return parts;
  // firstWhole is the first month start on or after first. endWhole is the start of the month
  // after the last whole one; it is found from the day after last, so a period ending on a month's
  // last day keeps that month whole.
  const QDate firstWhole = first.day() == 1 ? first : QDate(first.year(), first.month(), 1).addMonths(1);
  const QDate afterLast = last.addDays(1);
  const QDate endWhole = afterLast.day() == 1 ? afterLast : QDate(last.year(), last.month(), 1);
  // For example, the 10th to the 20th of one month gives firstWhole as next month's 1st and
  // endWhole as this month's 1st, so the month keys stay 1 and 0.
  if (firstWhole >= endWhole) {
    // No whole month inside: the period is read from its lines.
    parts.headFirst = first;
    parts.headLast = last;
    return parts;
  }
  parts.firstMonth = MonthKey(firstWhole);
  parts.lastMonth = MonthKey(endWhole.addDays(-1));
  // A period starting on a 1st has no head. One ending on a month's last day has no tail, since
  // endWhole is then past last.
  if (first < firstWhole) {
    parts.headFirst = first;
    parts.headLast = firstWhole.addDays(-1);
  }
  if (endWhole <= last) {
    parts.tailFirst = endWhole;
    parts.tailLast = last;
  }
  return parts;
}

namespace {

// A view's group columns in the totals (K1, K2, K3 as the view's columns)
// and in the lines.
struct TotalsShape {
  // The KIND value that marks this view's rows in STAT_SALES and STAT_LOGKINDS: 1 goods, 2
  // suppliers, 3 clients.
  int kind;
  const char* keys;
  const char* lineKeys;
};

TotalsShape TotalsShapeOf(SalesView view) {
  switch (view) {
    case SalesView::Goods:
      return {1, "K1, K2, K3", "ZNAMES, ZBRAND, ZCODE"};
    case SalesView::Suppliers:
      return {2, "K1", "ZPOSTAVKA"};
    case SalesView::Clients:
      break;
  }
  return {3, "K1", "CLIENT"};
}

// The sums of one line as a totals row has them, as whole numbers of the
// smallest unit (quantities to four places, sums to two).
const char* const kLineSums =
    "1, cast(coalesce(COUNTS, 0) * 10000 as bigint), iif(COUNTS is null, 0, 1), "
    "cast(coalesce(PSUMMA, 0) * 100 as bigint), iif(PSUMMA is null, 0, 1), "
    "cast(coalesce(ZSUMMA, 0) * 100 as bigint), iif(ZSUMMA is null, 0, 1)";
// The kept rows already carry LINES and the non-null counts; only the three sums are scaled, so
// both kinds of branch yield seven integers in one order. A line with COUNTS 2.5, PSUMMA 12.34 and
// a null ZSUMMA gives 1, 25000, 1, 1234, 1, 0, 0.
const char* const kTotalsSums =
    "LINES, cast(COUNTS * 10000 as bigint), COUNTSN, cast(PSUMMA * 100 as bigint), PSUMMAN, "
    "cast(ZSUMMA * 100 as bigint), ZSUMMAN";
constexpr int kSumCount = 7;  // lines, then each sum and its count of values

// The kept groups and the log not yet folded, of one kind and currency
// condition, within the months condition.
QString KeptBranches(int kind, const char* keys, const QString& currency, const QString& months) {
  // Both tables get the same select joined by union all, so equal rows are not merged and each
  // adds to the sums.
  QString out;
  for (const char* table : {"STAT_SALES", "STAT_LOGKINDS"}) {
    if (!out.isEmpty()) out += QStringLiteral(" union all ");
    out += QStringLiteral("select %1, %2 from %3 where KIND = %4 and %5 and %6")
               .arg(QLatin1String(keys), QLatin1String(kTotalsSums), QLatin1String(table))
               .arg(kind)
               .arg(currency, months);
  }
  return out;
}

// The partial months at a period's ends, read from the lines.
const QString kPartialMonths = QStringLiteral(
    "(ZDATE between :HeadFirst and :HeadLast or ZDATE between :TailFirst and :TailLast)");

}  // namespace

// All time reads only rows with YM = 0 and no order lines. A period reads the month rows between
// its keys, plus the ZAKAZLIST lines dated in its head or tail. Every branch repeats the currency
// condition, so :Currency occurs up to three times.
QString TotalsSql(SalesView view, bool emptyCurrency, bool period) {
  const TotalsShape shape = TotalsShapeOf(view);
  const QString currency = emptyCurrency ? QStringLiteral("(EDOPLATI = '' or EDOPLATI is null)")
                                         : QStringLiteral("EDOPLATI = :Currency");
  const QString months = period ? QStringLiteral("YM between :FirstMonth and :LastMonth")
                                : QStringLiteral("YM = 0");
  QString sql = KeptBranches(shape.kind, shape.keys, currency, months);
  if (period)
    sql += QStringLiteral(" union all select %1, %2 from ZAKAZLIST where %3 and %4")
               .arg(QLatin1String(shape.lineKeys), QLatin1String(kLineSums), currency,
                    kPartialMonths);
  return sql;
}

// One value per distinct name, in the order each name first occurs: :Currency if present, then
// :FirstMonth, :LastMonth, :HeadFirst, :HeadLast, :TailFirst and :TailLast.
QList<QVariant> TotalsValues(const QString& currency, const SalesPeriod& period) {
  QList<QVariant> values;
  if (!currency.isEmpty()) values << currency;
  if (!period.AllTime()) {
    const PeriodParts parts = CutIntoMonths(period.first, period.last);
    values << parts.firstMonth << parts.lastMonth << DateValue(parts.headFirst)
           << DateValue(parts.headLast) << DateValue(parts.tailFirst) << DateValue(parts.tailLast);
  }
  return values;
}

// Rows arrive ungrouped, with one key often met in the totals, the log and the lines. Each row is
// added to the Group found through a hash of its null flags and its texts without trailing blanks.
QList<SalesRow> GroupTotals(DbQuery& q, SalesView view) {
  const int texts = ShapeOf(view).textCount;
  struct Group {
    QStringList cells;
    bool nulls[3] = {};
    qint64 sums[kSumCount] = {};
    qsizetype next = -1;  // the next group whose key has the same hash
  };
  QList<Group> groups;
  groups.reserve(4096);
  QHash<size_t, qsizetype> first;
  first.reserve(4096);
  QString cells[3];
  bool nulls[3] = {};
  qsizetype lengths[3] = {};  // without trailing blanks
  for (; !q.Eof(); q.Next()) {
    size_t hash = 0;
    for (int c = 0; c < texts; ++c) {
      nulls[c] = q.FieldIsNull(c);
      // Trailing blanks are ignored for matching, so "ABC  " and "ABC" meet in one group, which
      // keeps the text of whichever came first. A null and an empty text stay apart through their
      // flags.
      cells[c] = nulls[c] ? QString() : q.FieldText(c);
      qsizetype end = cells[c].size();
      while (end > 0 && cells[c][end - 1] == u' ') --end;
      lengths[c] = end;
      hash = qHashMulti(hash, nulls[c], QStringView(cells[c]).left(end));
    }
    const auto same = [&](const Group& g) {
      for (int c = 0; c < texts; ++c) {
        if (g.nulls[c] != nulls[c]) return false;
        QStringView kept(g.cells[c]);
        while (!kept.isEmpty() && kept.back() == u' ') kept.chop(1);
        if (kept != QStringView(cells[c]).left(lengths[c])) return false;
      }
      return true;
    };
    // Groups sharing a hash form a chain: first holds the newest group's index, and each next
    // points to the one added before it, ending at -1.
    qsizetype at = first.value(hash, -1);
    while (at >= 0 && !same(groups[at])) at = groups[at].next;
    if (at < 0) {
      Group g;
      for (int c = 0; c < texts; ++c) {
        g.cells << cells[c];
        g.nulls[c] = nulls[c];
      }
      auto head = first.find(hash);
      if (head == first.end()) {
        first.insert(hash, groups.size());
      } else {
        g.next = *head;
        *head = groups.size();
      }
      at = groups.size();
      groups.append(std::move(g));
    }
    Group& g = groups[at];
    // Sums add up as 64-bit integers, so no rounding builds up however many rows meet.
    for (int s = 0; s < kSumCount; ++s) g.sums[s] += q.FieldInteger(texts + s);
  }
  // The view's sums, each with its scale: quantity, sale sum, purchase sum.
  QList<std::pair<int, int>> shown{{1, -4}, {3, -2}};
  if (view == SalesView::Suppliers) shown.append({5, -2});
  QList<SalesRow> rows;
  rows.reserve(groups.size());
  for (Group& g : groups) {
    // A group is dropped when its LINES add up to zero or less, even if other sums are not zero.
    if (g.sums[0] <= 0) continue;  // no line left in the group
    SalesRow row;
    row.cells = std::move(g.cells);
    // The text cells get 0 as their number, so numbers lines up with cells column by column.
    row.numbers = QList<double>(texts, 0.0);
    for (const auto& [sum, scale] : shown) {
      const bool none = g.sums[sum + 1] == 0;  // every value null: SUM() gives null
      row.cells << (none ? QString() : DecimalText(g.sums[sum], scale));
      // The pair {3, -2} with sums[3] = 123456 gives 123456 / 10^2 = 1234.56. The count in sums[4]
      // decides instead whether the cell is left empty.
      row.numbers << (none ? 0.0 : double(g.sums[sum]) / std::pow(10.0, -scale));
    }
    rows.append(std::move(row));
  }
  return rows;
}

// The fold is the select from STAT_FOLD, run in a snapshot transaction; any error text is kept in
// a local only.
void FoldTotals() {
  QString error;
  RunInTransaction(
      [](DbQuery& q) {
        q.Select(QStringLiteral("select GROUPS from STAT_FOLD"));
        q.Close();
      },
      &error, Isolation::Snapshot);
}

// The shared transaction is committed before the snapshot starts, so any work it held ends here.
// It is committed again after read, or rolled back with the exception passed on, and is not
// restarted either way.
void ReadInSnapshot(const std::function<void(DbQuery&)>& read) {
  DataModule& db = Db();
  DbTransaction& tr = db.IBTransaction1;
  db.IBQuery1.Close();
  tr.Commit();
  tr.Start(Isolation::Snapshot);
  try {
    read(db.IBQuery1);
    db.IBQuery1.Close();
    tr.Commit();
  } catch (...) {
    db.IBQuery1.Close();
    tr.Rollback();
    throw;
  }
}

// The fold runs before the snapshot opens, so the read sees its result if it was committed.
// SortByName then gives the default order.
QList<SalesRow> LoadSales(SalesView view, const QString& currency, const SalesPeriod& period) {
  QList<SalesRow> rows;
  FoldTotals();
  ReadInSnapshot([&](DbQuery& q) {
    q.Select(TotalsSql(view, currency.isEmpty(), !period.AllTime()),
             TotalsValues(currency, period));
    rows = GroupTotals(q, view);
  });
  SortByName(rows, view);
  return rows;
}

// Each step asks for the smallest currency from just above the last one
// found: its text followed by the lowest character. A plain "greater than"
// would walk every index entry of the last currency (most of the table for
// the shop's own one), while this bound starts the walk past all of them.
const QString kUsedCurrenciesSql = QStringLiteral(
    "with recursive USED (V) as ("
    "select min(EDOPLATI) from ZAKAZLIST "
    "union all "
    "select (select min(EDOPLATI) from ZAKAZLIST where EDOPLATI >= USED.V || ascii_char(1)) "
    "from USED where USED.V is not null) "
    "select V from USED where V is not null "
    "union all "
    "select first 1 '' from ZAKAZLIST where EDOPLATI is null");

// VALUTA's list and the used currencies go into one list. After the sort, equal texts lie side by
// side and std::unique keeps one of each, such as a currency both listed and used, or "" from both
// branches of kUsedCurrenciesSql.
QStringList LoadCurrencies() {
  DbQuery& q = Db().IBQuery1;
  QStringList all;
  q.Select(QStringLiteral("select VAL from VALUTA where VAL is not null"));
  for (; !q.Eof(); q.Next()) all << q.FieldText(0);
  q.Close();
  q.Select(kUsedCurrenciesSql);
  for (; !q.Eof(); q.Next()) all << q.FieldText(0);
  q.Close();
  std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
    // The empty text sorts after every other: when exactly one is empty, a comes first only if b
    // is the empty one.
    if (a.isEmpty() != b.isEmpty()) return b.isEmpty();
    return AlphabeticallyBefore(a, b);
  });
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

// Numbers compare by numbers.value(c), where a missing value counts as 0. Text ties on the
// alphabetical key fall back to the raw text. Sorting indices moves each row once instead of
// swapping rows through the sort.
void SortRows(QList<SalesRow>& rows, const SortEntry& entry) {
  const int c = entry.column;
  if (entry.number) {
    std::stable_sort(rows.begin(), rows.end(), [c](const SalesRow& a, const SalesRow& b) {
      return a.numbers.value(c) < b.numbers.value(c);
    });
    return;
  }
  // Keys made once per row, not once per comparison.
  QList<QString> keys;
  keys.reserve(rows.size());
  for (const SalesRow& r : rows) keys << AlphabeticalKey(r.cells.value(c));
  QList<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int k = keys[a].compare(keys[b]);
    if (k != 0) return k < 0;
    return rows[a].cells.value(c) < rows[b].cells.value(c);  // letter case, by code
  });
  QList<SalesRow> sorted;
  sorted.reserve(rows.size());
  for (int i : order) sorted.append(std::move(rows[i]));
  rows = std::move(sorted);
}

void SortByName(QList<SalesRow>& rows, SalesView view) {
  // By the first column, then the next ones; each column by its alphabetical
  // key, then by its text (letter case, by code). One sort over keys made
  // once per cell.
  const int texts = ShapeOf(view).textCount;
  // Row a's key for column c sits at a * texts + c. Since cells[c] is indexed directly, every row
  // needs at least texts cells, as GroupTotals gives.
  QList<QString> keys;  // texts per row, one after another
  keys.reserve(rows.size() * texts);
  for (const SalesRow& r : rows)
    for (int c = 0; c < texts; ++c) keys << AlphabeticalKey(r.cells.value(c));
  QList<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (int c = 0; c < texts; ++c) {
      if (const int k = keys[a * texts + c].compare(keys[b * texts + c]); k != 0) return k < 0;
      if (const int t = rows[a].cells[c].compare(rows[b].cells[c]); t != 0) return t < 0;
    }
    return false;
  });
  QList<SalesRow> sorted;
  sorted.reserve(rows.size());
  for (int i : order) sorted.append(std::move(rows[i]));
  rows = std::move(sorted);
}

QString BarLabel(const SalesRow& row, SalesView view) {
  // For goods, name X and maker Y give "X (Y)", or just X without a maker. Other views show the
  // first cell alone.
  if (view != SalesView::Goods) return row.cells.value(0);
  // A name may stand for several goods: the maker tells them apart.
  const QString brand = row.cells.value(1);
  return brand.isEmpty() ? row.cells.value(0)
                         : QStringLiteral("%1 (%2)").arg(row.cells.value(0), brand);
}

// Indices are sorted by the sale column, largest first, and at most count are taken; fewer rows
// give fewer bars, and no rows give none.
QList<ChartBar> TopBySale(const QList<SalesRow>& rows, SalesView view, int count) {
  const int c = SaleColumn(view);
  QList<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return rows[a].numbers.value(c) > rows[b].numbers.value(c);
  });
  QList<ChartBar> bars;
  for (int i = 0; i < order.size() && i < count; ++i)
    bars.append({BarLabel(rows[order[i]], view), rows[order[i]].numbers.value(c)});
  return bars;
}

}  // namespace statistics
