#include "statistics/SalesStats.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <optional>

#include "app/Database.h"
#include "app/TextOrder.h"

namespace statistics {

namespace {

struct ViewShape {
  const char* groupColumns;  // selected and grouped
  const char* sums;          // selected after them
  int textCount;             // cells that are text
};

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

QString SalesSql(SalesView view, bool emptyCurrency, bool period, bool scan) {
  const ViewShape shape = ShapeOf(view);
  QString sql = QStringLiteral("select %1, %2 from ZAKAZLIST where ")
                    .arg(QLatin1String(shape.groupColumns), QLatin1String(shape.sums));
  sql += emptyCurrency ? QStringLiteral("(EDOPLATI = '' or EDOPLATI is null)")
         : scan        ? QStringLiteral("(EDOPLATI || '') = :Name_param1")
                       : QStringLiteral("EDOPLATI = :Name_param1");
  if (period)
    sql += emptyCurrency ? QStringLiteral(" and ZDATE between :Name_param1 and :Name_param2")
                         : QStringLiteral(" and ZDATE between :Name_param2 and :Name_param3");
  sql += QStringLiteral(" group by %1").arg(QLatin1String(shape.groupColumns));
  return sql;
}

bool CurrencyHoldsMostLines(DbQuery& q, const QString& currency) {
  q.Select(QStringLiteral("select coalesce(sum(iif(EDOPLATI = :Name_param1, LINES, 0)), 0), "
                          "coalesce(sum(LINES), 0) from ZAKAZHEAD"),
           {currency});
  const qint64 mine = q.FieldValue(0).toLongLong();
  const qint64 all = q.FieldValue(1).toLongLong();
  q.Close();
  return all > 0 && mine * 2 > all;
}

namespace {
// Loads run off the window's thread: the kept currency is shared between threads.
std::mutex mainCurrencyMutex;
std::optional<QString> mainCurrency;
}  // namespace

QString MainCurrency() {
  const std::lock_guard lock(mainCurrencyMutex);
  if (!mainCurrency) {
    DbQuery& q = Db().IBQuery1;
    q.Select(
        QStringLiteral("select EDOPLATI, sum(LINES) from ZAKAZHEAD where EDOPLATI is not "
                       "null group by 1 order by 2 desc rows 1"));
    const QString top = q.Eof() ? QString() : q.FieldText(0);
    const qint64 topLines = q.Eof() ? 0 : q.FieldValue(1).toLongLong();
    q.Close();
    q.Select(QStringLiteral("select coalesce(sum(LINES), 0) from ZAKAZHEAD"));
    const qint64 all = q.FieldValue(0).toLongLong();
    q.Close();
    mainCurrency = topLines * 2 > all ? top : QString();
  }
  return *mainCurrency;
}

void ForgetMainCurrency() {
  const std::lock_guard lock(mainCurrencyMutex);
  mainCurrency.reset();
}

QList<QVariant> SalesValues(const QString& currency, const SalesPeriod& period) {
  QList<QVariant> values;
  if (!currency.isEmpty()) values << currency;
  if (!period.AllTime()) values << period.first << period.last;
  return values;
}

QList<SalesRow> LoadSales(SalesView view, const QString& currency, const SalesPeriod& period) {
  const int textCount = ShapeOf(view).textCount;
  DbQuery& q = Db().IBQuery1;
  QList<SalesRow> rows;
  try {
    // A period is read through the currency-and-date index; all time of the
    // shop's main currency is most of the table, read straight through.
    const bool scan = period.AllTime() && !currency.isEmpty() && currency == MainCurrency();
    q.Select(SalesSql(view, currency.isEmpty(), !period.AllTime(), scan),
             SalesValues(currency, period));
    const int n = q.FieldCount();
    for (; !q.Eof(); q.Next()) {
      SalesRow row;
      row.cells.reserve(n);
      row.numbers.reserve(n);
      for (int c = 0; c < n; ++c) {
        row.cells << q.FieldText(c);
        row.numbers << (c >= textCount && !q.FieldIsNull(c) ? q.FieldValue(c).toDouble() : 0.0);
      }
      rows.append(std::move(row));
    }
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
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
    if (a.isEmpty() != b.isEmpty()) return b.isEmpty();
    return AlphabeticallyBefore(a, b);
  });
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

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
  // Last key first: the stable sorts leave the first column deciding.
  for (int c = ShapeOf(view).textCount - 1; c >= 0; --c) SortRows(rows, {QString(), c, false});
}

QString BarLabel(const SalesRow& row, SalesView view) {
  if (view != SalesView::Goods) return row.cells.value(0);
  // A name may stand for several goods: the maker tells them apart.
  const QString brand = row.cells.value(1);
  return brand.isEmpty() ? row.cells.value(0)
                         : QStringLiteral("%1 (%2)").arg(row.cells.value(0), brand);
}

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
