/*
 * Builds the SQL text and bound values for each journal list, reads query results into rows of
 * eight texts in the journal's column order, and sorts those rows. Each statement builder returns
 * a ListStatement; ReadList runs it on the one shared query Db().IBQuery1, first running
 * ZAKAZTEXT_FOLD when asked, and picks either the plain reader or the one that reorders rows by
 * date and ID. Both readers look up the column positions once through JournalColumns and close the
 * shared query when they finish. Sorting turns each distinct column text into a SortKey once,
 * ranks the distinct values with a stable merge sort that tolerates the non-strict date
 * comparison, then places rows by rank while keeping their old order within a rank.
 */
#include "journal/JournalQueries.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/OrderTurn.h"

namespace journal {

namespace {

// The order heads (one row per group of lines, kept by the database's
// trigger) with the sum of their lines' sale sums, null where every sum is.
const QString kHeads = QStringLiteral(
    "SELECT NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,"
    "CASE WHEN PSUMMAS>0 THEN PSUMMA END as PSUMMA FROM ZAKAZHEAD");

}  // namespace

// The single bound value is compared with OSOSTJANIE; the rows come oldest first by ZDATE.
const QString kPaymentStateSql =
    kHeads + QStringLiteral(" where OSOSTJANIE=:Name_param1 order by ZDATE");
const QString kAllOrdersSql = kHeads + QStringLiteral(" order by ZDATE");
// Parameter 1 is the payment state and parameter 2 the client; ClientDebtsStatement binds the debt
// state first for that reason.
const QString kClientDebtsSql =
    kHeads +
    QStringLiteral(" where (OSOSTJANIE=:Name_param1) and (CLIENT=:Name_param2) order by ZDATE");
// Few lines fall due on one day: the date index finds them, and grouping them
// costs nothing.
const QString kDueTodaySql = QStringLiteral(
    "SELECT ZDATE,NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,VDATA,OSOSTJANIE,sum(PSUMMA) as PSUMMA "
    "FROM ZAKAZLIST where VDATA=:Name_param1 "
    "group by ZDATE,NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,VDATA,OSOSTJANIE order by ZDATE");
// Both ends are inclusive, so :Name_param1 must be the earlier date; with the dates swapped no row
// matches.
const QString kPeriodAllSql =
    kHeads +
    QStringLiteral(" where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) order by ZDATE");
// The third parameter is the payment state; PeriodStatement picks it from the dialog's kind.
const QString kPeriodStateSql =
    kHeads + QStringLiteral(
                 " where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                 "(:Name_param3=OSOSTJANIE) order by ZDATE");

// A line is found when one of six of its texts contains the searched text.
// Testing every line costs a scan of ten years of texts; the database's
// ZAKAZLIST_SEARCH (SearchPending.sql) reads the index of the columns' distinct
// texts instead, finds the lines that hold a matching text through the
// columns' indexes and tests those lines with the same conditions: the same
// lines, given in no order (sorting whole lines in the engine would cost more
// than finding them), which the reader puts in date order.
const QString kSearchEveryLineSql = QStringLiteral(
    "SELECT * FROM ZAKAZLIST where (CLIENT CONTAINING :Name_param1) or (ZCODE CONTAINING "
    ":Name_param1) or (ZNAMES CONTAINING :Name_param1) or (ZAUTO CONTAINING :Name_param1) or "
    "(ZBRAND CONTAINING :Name_param1) or (ZPOSTAVKA CONTAINING :Name_param1) order by ZDATE");
// The procedure's rows come in no order and carry each line's ID, so SearchStatement sets
// byDateAndKey to have the reader sort them.
const QString kSearchSql = QStringLiteral("SELECT * FROM ZAKAZLIST_SEARCH(:Name_param1)");
const QString kCarsSql =
    QStringLiteral("SELECT * FROM CLIENTSAUTO where CLIENT=:Name_param1 order by CLIENT");

// The entries must stay in SortKind's order, because the window turns the box's index straight
// into a SortKind.
QStringList SortBoxItems() {
  return {QStringLiteral("По стану оплати"), QStringLiteral("По стану замовлення"),
          QStringLiteral("По сумі боргу"), QStringLiteral("По клієнту"), QStringLiteral("По даті")};
}

// Gives the ORDER BY clause that the month statements append for the sort box's choice.
QString OrderByLine(SortKind kind) {
  switch (kind) {
    case SortKind::PaymentState:
      return QStringLiteral("order by OSOSTJANIE");
    case SortKind::OrderState:
      return QStringLiteral("order by ZSOSTJANIE");
    case SortKind::Debt:
      return QStringLiteral("order by DOLG");
    case SortKind::Client:
      return QStringLiteral("order by CLIENT");
    case SortKind::Date:
      return QStringLiteral("order by ZDATE");
  }
  // Reached only for a value outside the enum, since every enumerator returns above.
  return {};
}

QStringList MonthNames() {
  return {QStringLiteral("Січень"),  QStringLiteral("Лютий"),    QStringLiteral("Березень"),
          QStringLiteral("Квітень"), QStringLiteral("Травень"),  QStringLiteral("Червень"),
          QStringLiteral("Липень"),  QStringLiteral("Серпень"),  QStringLiteral("Вересень"),
          QStringLiteral("Жовтень"), QStringLiteral("Листопад"), QStringLiteral("Грудень")};
}

// monthIndex 0-11 becomes month 1-12: index 1 in a leap year gives the 1st to the 29th of month 2,
// because daysInMonth counts the leap day.
Period MonthPeriod(int monthIndex, int year) {
  const QDate first(year, monthIndex + 1, 1);
  return {first, QDate(year, monthIndex + 1, first.daysInMonth())};
}

// The month's groups by car come from the heads split by car, a few rows per
// order, grouped again by the list's columns.
QString MonthSql(bool oneClient, SortKind sort) {
  // ZAKAZHEADAUTO holds rows split by car, so the sums are summed again per group; PSUMMA stays
  // null unless the group's PSUMMAS total is positive.
  const QString head = QStringLiteral(
      "SELECT NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,"
      "CASE WHEN sum(PSUMMAS)>0 THEN sum(PSUMMA) END as PSUMMA FROM ZAKAZHEADAUTO ");
  // The placeholder numbers differ between the two branches; MonthStatement must append values in
  // the same order: dates, client (one client only), order state, payment state, car (one client
  // only).
  const QString where = oneClient ? QStringLiteral(
                                        "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                        "(CLIENT=:Name_param3) and (ZSOSTJANIE=:Name_param4) and "
                                        "(OSOSTJANIE=:Name_param5) and (ZAUTO=:Name_param6) ")
                                  : QStringLiteral(
                                        "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                        "(ZSOSTJANIE=:Name_param3) and (OSOSTJANIE=:Name_param4) ");
  // ZAUTO is in the GROUP BY, so each car of an order remains its own row; the ORDER BY goes on a
  // new line after it.
  return head + where +
         QStringLiteral(
             "group by NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,ZAUTO") +
         u'\n' + OrderByLine(sort);
}

QString ReloadSql(bool oneClient, SortKind sort) {
  // The same filters as the by-car statement without the car, read from ZAKAZHEAD, so one row per
  // order.
  const QString where = oneClient
                            ? QStringLiteral(
                                  " where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                  "(CLIENT=:Name_param3) and (ZSOSTJANIE=:Name_param4) and "
                                  "(OSOSTJANIE=:Name_param5) ")
                            : QStringLiteral(
                                  " where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                  "(ZSOSTJANIE=:Name_param3) and (OSOSTJANIE=:Name_param4) ");
  return kHeads + where + OrderByLine(sort);
}

ListStatement MonthStatement(const MonthFilter& filter, MonthList list) {
  // Any client text other than the all-clients entry filters on that client.
  const bool oneClient = filter.client != kAllClients;
  const Period period = MonthPeriod(filter.monthIndex, filter.year);
  ListStatement s;
  s.sql = list == MonthList::ByCar ? MonthSql(oneClient, filter.sort)
                                   : ReloadSql(oneClient, filter.sort);
  // Values follow the placeholder numbering: one client with ByCar gives first, last, client,
  // order state, payment state, car (six values); all clients gives four values with either list.
  s.values = {period.first, period.last};
  if (oneClient) s.values << filter.client;
  s.values << filter.orderState << filter.paymentState;
  // The AfterEdit statement has no ZAUTO placeholder, so the car is bound only for the by-car
  // statement.
  if (oneClient && list == MonthList::ByCar) s.values << filter.car;
  return s;
}

ListStatement PaymentStateStatement(const QString& paymentState) {
  return {kPaymentStateSql, {paymentState}};
}

ListStatement AllOrdersStatement() {
  return {kAllOrdersSql, {}};
}

ListStatement ClientDebtsStatement(const QString& client) {
  // The debt state goes to :Name_param1 (OSOSTJANIE) and the client to :Name_param2.
  return {kClientDebtsSql, {orders::kDebtState, client}};
}

ListStatement DueTodayStatement(const QDate& today) {
  return {kDueTodaySql, {today}};
}

ListStatement PeriodStatement(const QDate& from, const QDate& to, int kind) {
  // Kind 0 binds only the two dates; 1 binds the paid state, and any other value the debt state.
  if (kind == 0) return {kPeriodAllSql, {from, to}};
  return {kPeriodStateSql, {from, to, kind == 1 ? orders::kPaidState : orders::kDebtState}};
}

ListStatement SearchStatement(const QString& text) {
  // Both flags are set: ZAKAZTEXT_FOLD runs before the search, and the reader puts the unordered
  // rows in date and ID order.
  return {kSearchSql, {text}, true, true};
}

namespace {

// The positions of the journal's columns in the opened query's rows.
std::array<int, kColumnCount> JournalColumns(DbQuery& q) {
  // The names are in Column enum order, so position c here is column c of each row.
  static const char* const names[kColumnCount] = {
      "ZDATE", "CLIENT", "PSUMMA", "DOLG", "EDOPLATI", "OSOSTJANIE", "ZSOSTJANIE", "NUMZAKAZ"};
  std::array<int, kColumnCount> index;
  for (int c = 0; c < kColumnCount; ++c) {
    index[c] = q.FieldIndex(QLatin1String(names[c]));
    // A missing field throws DatabaseError naming it before any row is read.
    if (index[c] < 0)
      throw DatabaseError(QStringLiteral("Поле %1 не знайдено").arg(QLatin1String(names[c])));
  }
  return index;
}

JournalRow ReadRow(DbQuery& q, const std::array<int, kColumnCount>& index) {
  JournalRow row;
  row.reserve(kColumnCount);
  // Every row gets exactly kColumnCount texts, taken through FieldText.
  for (int c = 0; c < kColumnCount; ++c) row.append(q.FieldText(index[c]));
  return row;
}

}  // namespace

QList<JournalRow> ReadJournalRows(DbQuery& q) {
  QList<JournalRow> rows;
  const std::array<int, kColumnCount> index = JournalColumns(q);
  // Reads until Eof and closes the query on a normal end; after an exception here the query is
  // still open, and ReadList closes it.
  for (; !q.Eof(); q.Next()) rows.append(ReadRow(q, index));
  q.Close();
  return rows;
}

QList<JournalRow> ReadJournalRowsByDateAndKey(DbQuery& q) {
  const std::array<int, kColumnCount> index = JournalColumns(q);
  // ID breaks ties between lines of one date; without it the statement is refused.
  const int key = q.FieldIndex(QStringLiteral("ID"));
  if (key < 0) throw DatabaseError(QStringLiteral("Поле ID не знайдено"));
  struct Keyed {
    qint64 day;  // a null date first, as the engine sorts nulls
    qint64 id;
    qsizetype row;
  };
  std::vector<Keyed> order;
  QList<JournalRow> read;
  for (; !q.Eof(); q.Next()) {
    // A null date gets the smallest qint64, which puts those rows before every Julian day number.
    const qint64 day = q.FieldIsNull(index[0]) ? std::numeric_limits<qint64>::min()
                                               : q.FieldValue(index[0]).toDate().toJulianDay();
    // Each entry records the row's position in read, so the sort moves small keys rather than
    // whole rows.
    order.push_back({day, q.FieldValue(key).toLongLong(), read.size()});
    read.append(ReadRow(q, index));
  }
  q.Close();
  // Orders by day and then ID: two lines of one day with IDs 7 and 3 come out as 3, then 7.
  std::sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
    return a.day != b.day ? a.day < b.day : a.id < b.id;
  });
  QList<JournalRow> rows;
  rows.reserve(read.size());
  // Each row is moved once out of read into the sorted list.
  for (const Keyed& k : order) rows.append(std::move(read[k.row]));
  return rows;
}

QList<JournalRow> ReadList(const ListStatement& list) {
  // Every read goes through the one shared query, so two reads cannot be open at once.
  DbQuery& q = Db().IBQuery1;
  if (list.catchUpTexts) {
    // In a transaction of its own; it fails only when another workstation
    // is adding the same texts at this moment, and then that one adds them.
    QString busy;
    // The busy text is not examined afterwards; the list is read next whatever it holds.
    ExecWrite(QStringLiteral("execute procedure ZAKAZTEXT_FOLD"), {}, &busy);
  }
  try {
    // Select binds list.values in order to the statement's placeholders.
    q.Select(list.sql, list.values);
    return list.byDateAndKey ? ReadJournalRowsByDateAndKey(q) : ReadJournalRows(q);
  } catch (...) {
    // Any failure in binding or reading closes the shared query before the exception goes on, so
    // the next read starts on a closed query.
    q.Close();
    throw;
  }
}

void EndListRead() {
  // The window calls this when a read run through its off-thread loader was cancelled or threw.
  Db().IBQuery1.Close();
}

bool AnyDueOn(const QDate& day) {
  DbQuery& q = Db().IBQuery1;
  // The due-today statement itself; only whether it yields a first row matters.
  q.Select(kDueTodaySql, {day});
  const bool due = !q.Eof();
  q.Close();
  return due;
}

QStringList LoadCars(const QString& client) {
  DbQuery& q = Db().IBQuery1;
  // The thirteen columns, in this order, make up each car description.
  static const char* const names[] = {"MARKA",     "MODELAUTO", "VINCODE",    "YEARAUTO", "NUMAUTO",
                                      "COLORAUTO", "PROBEG",    "ENGINECODE", "VENGINE",  "FUEL",
                                      "PRIVOD",    "DOPINFO",   "PRIMECHANIE"};
  q.Select(kCarsSql, {client});
  QList<int> index;
  // A missing column gets index -1 and adds an empty part, so every description still has thirteen
  // parts and twelve commas.
  for (const char* n : names) index.append(q.FieldIndex(QLatin1String(n)));
  QStringList cars;
  for (; !q.Eof(); q.Next()) {
    QStringList parts;
    for (int i : index) parts.append(i < 0 ? QString() : q.FieldText(i));
    cars.append(parts.join(u','));
  }
  q.Close();
  return cars;
}

orders::OrderIdentity RowIdentity(const JournalRow& row) {
  orders::OrderIdentity id;
  // The caption is parsed back to a date; client, order state, payment state and number are copied
  // as texts, and value() gives an empty text for a missing entry.
  id.date = ParseDate(row.value(kDate));
  id.client = row.value(kClient);
  id.orderState = row.value(kOrderState);
  id.paymentState = row.value(kPaymentState);
  id.number = row.value(kNumber);
  return id;
}

QString MailLine(const QString& names, const QString& brand, const QString& code,
                 const QString& counts) {
  // Names "Filter", brand "X", code "123" and counts "2" give "Filter X 123 - 2 шт.".
  return names + u' ' + brand + u' ' + code + QStringLiteral(" - ") + counts +
         QStringLiteral(" шт.");
}

QStringList LoadMailLines(const orders::OrderIdentity& id) {
  DbQuery& q = Db().IBQuery1;
  // The order's lines are selected by the values the identity binds.
  q.Select(orders::kOrderLinesSql, orders::IdentityValues(id));
  const int names = q.FieldIndex(QStringLiteral("ZNAMES"));
  const int brand = q.FieldIndex(QStringLiteral("ZBRAND"));
  const int code = q.FieldIndex(QStringLiteral("ZCODE"));
  const int counts = q.FieldIndex(QStringLiteral("COUNTS"));
  QStringList lines;
  for (; !q.Eof(); q.Next())
    lines.append(
        MailLine(q.FieldText(names), q.FieldText(brand), q.FieldText(code), q.FieldText(counts)));
  q.Close();
  return lines;
}

bool DeleteOrder(const orders::OrderIdentity& id, QString* error) {
  const QList<DbValue> identity = orders::IdentityValues(id);
  // The delete statement runs inside RunInOrderTurn with the identity's values; its true/false
  // result and the text it leaves in *error are returned as they are.
  return orders::RunInOrderTurn(
      [&identity](DbQuery& q) { q.Exec(orders::kDeleteOrderSql, identity); }, error,
      QStringLiteral("Замовлення не видалено: інші робочі місця зараз "
                     "зберігають свої замовлення. Спробуйте ще раз."));
}

// The same mapping feeds SortOrder and CompareRows, so both read the same column for a kind.
int SortColumn(SortKind kind) {
  switch (kind) {
    case SortKind::PaymentState:
      return kPaymentState;
    case SortKind::OrderState:
      return kOrderState;
    case SortKind::Debt:
      return kDebt;
    case SortKind::Client:
      return kClient;
    case SortKind::Date:
      return kDate;
  }
  // Reached only for a value outside the enum.
  return kDate;
}

SortKey MakeKey(SortKind kind, const QString& text) {
  SortKey key;
  switch (kind) {
    case SortKind::Debt:
      // Debts are compared as numbers, so "-5" sorts below "3" and "10" above "9".
      key.number = ParseSignedNumber(text);  // debts keep their sign
      break;
    case SortKind::Date:
      // A blank caption leaves the date null, which CompareKeys treats as equal to anything.
      if (!text.trimmed().isEmpty()) key.date = ParseDate(text);
      break;
    default:
      // Every other kind compares upper-cased texts, so case differences that UpperText folds do
      // not affect the order.
      key.text = UpperText(text);
  }
  return key;
}

int CompareKeys(SortKind kind, const SortKey& a, const SortKey& b) {
  switch (kind) {
    case SortKind::Debt:
      return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case SortKind::Date:
      // An empty caption counts as equal to any other row.
      if (a.date.isNull() || b.date.isNull()) return 0;
      return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    default: {
      // Both texts are already upper-cased; the case-sensitive compare goes by UTF-16 code units,
      // and its result is squeezed to -1, 0 or 1.
      const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

int CompareRows(SortKind kind, const JournalRow& a, const JournalRow& b) {
  const int column = SortColumn(kind);
  // Both keys are built on every call; sorting a whole list goes through SortOrder instead, which
  // keys each distinct text once.
  return CompareKeys(kind, MakeKey(kind, a.value(column)), MakeKey(kind, b.value(column)));
}

// A merge sort of our own: the date comparison is not a strict weak order
// (an empty date equals everything), which the standard sorts may not be given.
QList<int> SortKeys(SortKind kind, const QList<SortKey>& keys) {
  // A bottom-up merge sort over an index array; keys are never moved.
  const int n = int(keys.size());
  QList<int> order(n), buffer(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  // Run widths go 1, 2, 4 and so on; each pass merges neighbouring runs from order into buffer,
  // then the two swap.
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      // Both bounds are clamped to n, so the last run may be short or empty: with n=5 and width=2,
      // lo=4 gives mid=5 and hi=5, and element 4 is simply copied.
      const int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      int i = lo, j = mid, k = lo;
      while (i < mid && j < hi)
        buffer[k++] =
            CompareKeys(kind, keys[order[j]], keys[order[i]]) < 0 ? order[j++] : order[i++];
      while (i < mid) buffer[k++] = order[i++];
      while (j < hi) buffer[k++] = order[j++];
    }
    order.swap(buffer);
  }
  // order[k] is the index in keys of the k-th smallest key.
  return order;
}

// values holds the distinct texts; ids[i] is the position in values of row i's text.
QList<int> SortByValues(SortKind kind, const QStringList& values, const QList<int>& ids) {
  const int n = int(ids.size());
  QList<SortKey> keys;
  keys.reserve(values.size());
  bool emptyDate = false;
  for (const QString& value : values) {
    keys.append(MakeKey(kind, value));
    emptyDate = emptyDate || (kind == SortKind::Date && keys.last().date.isNull());
  }
  if (emptyDate) {
    // An empty date equals every other one, so its rows cannot be ranked
    // apart from the rest: the rows are merged one by one.
    QList<SortKey> rowKeys;
    rowKeys.reserve(n);
    for (int id : ids) rowKeys.append(keys[id]);
    // rowKeys is per row, so the indexes returned are row positions.
    return SortKeys(kind, rowKeys);
  }
  // With no empty date, only the distinct values are sorted.
  const QList<int> byValue = SortKeys(kind, keys);
  QList<int> rank(values.size());
  // Neighbours that compare equal share the first one's rank: sorted keys A, A, B get ranks 0, 0,
  // 2 (two texts differing only in case give equal client keys).
  for (int j = 0; j < byValue.size(); ++j)
    rank[byValue[j]] = j > 0 && CompareKeys(kind, keys[byValue[j - 1]], keys[byValue[j]]) == 0
                           ? rank[byValue[j - 1]]
                           : j;
  // Rows by the rank of their value, each rank's rows in their old order.
  QList<int> start(values.size() + 1, 0);
  // A counting sort: start[r + 1] first counts the rows of rank r.
  for (int id : ids) ++start[rank[id] + 1];
  // Prefix sums make start[r] the first output slot of rank r: counts 2, 0, 1 for ranks 0-2 give
  // starts 0, 2, 2, 3.
  for (int r = 0; r < values.size(); ++r) start[r + 1] += start[r];
  QList<int> order(n);
  // Rows are scanned in their old order and each takes the next slot of its rank, so rows of equal
  // rank keep their order.
  for (int i = 0; i < n; ++i) order[start[rank[ids[i]]]++] = i;
  return order;
}

void SortRows(SortKind kind, QList<JournalRow>& rows) {
  // value(column) reads an empty text where a row is shorter than the column.
  const QList<int> order =
      SortOrder(kind, int(rows.size()), [&](int i, int column) { return rows[i].value(column); });
  QList<JournalRow> sorted;
  sorted.reserve(rows.size());
  // order[k] is the old position of the new k-th row; each row is moved once.
  for (int i : order) sorted.append(std::move(rows[i]));
  rows.swap(sorted);
}

// Uses exact text equality and returns the kept positions in their original order.
QList<int> KeepEqual(const QStringList& values, const QString& value) {
  QList<int> kept;
  for (int i = 0; i < values.size(); ++i)
    if (values[i] == value) kept.append(i);
  return kept;
}

}  // namespace journal
