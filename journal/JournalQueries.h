// The journal's statements, the choice of statement and values for each of
// its lists, its row reading and its five sort comparisons, kept apart from
// the window so that tests and the benchmark use them directly.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/Database.h"
#include "app/OrderLinks.h"

namespace journal {

// One list row: the caption (ZDATE) followed by the seven sub-items CLIENT,
// PSUMMA, DOLG, EDOPLATI, OSOSTJANIE, ZSOSTJANIE, NUMZAKAZ.
using JournalRow = QStringList;
inline constexpr int kColumnCount = 8;
enum Column { kDate = 0, kClient, kSum, kDebt, kCurrency, kPaymentState, kOrderState, kNumber };

inline const QString kAllClients = QStringLiteral("Всі клієнти");

// The sort box's entries, in its order; the same values name the comparisons.
enum class SortKind { PaymentState = 0, OrderState, Debt, Client, Date };
QStringList SortBoxItems();
QString OrderByLine(SortKind kind);  // "order by OSOSTJANIE", ...

QStringList MonthNames();

// First and last day of the month (index 0-11) of the year, leap years counted.
struct Period {
  QDate first;
  QDate last;
};
Period MonthPeriod(int monthIndex, int year);

// RefreshJournal: the statement for one client or for all clients, with the
// second line chosen by the sort box. The lists read the order heads that the
// database keeps beside the lines (ZAKAZHEAD, and ZAKAZHEADAUTO split by car).
QString MonthSql(bool oneClient, SortKind sort);
// The order editor's closing reload: the month statement without ZAUTO.
QString ReloadSql(bool oneClient, SortKind sort);

extern const QString kPaymentStateSql;  // all debts / paid orders
extern const QString kAllOrdersSql;
extern const QString kClientDebtsSql;
extern const QString kDueTodaySql;
extern const QString kPeriodAllSql;
extern const QString kPeriodStateSql;

// The search through the order lines' search index (ZAKAZLIST_SEARCH), and
// the same search testing every line, which the index must answer alike.
extern const QString kSearchSql;
extern const QString kSearchEveryLineSql;
extern const QString kCarsSql;

// A list's statement with the values bound to it.
struct ListStatement {
  QString sql;
  QList<DbValue> values;
  // The statement gives its rows in no order, with each line's key (ID):
  // the reader puts them in date order, lines of one date in key order.
  bool byDateAndKey = false;
  // The search index first adds the texts that the last order saves left
  // for later (ZAKAZTEXT_FOLD), so that the search tests fewer lines one by
  // one; the search finds the same lines either way.
  bool catchUpTexts = false;
};

// The month list's filters as the journal's boxes hold them.
struct MonthFilter {
  QString client;  // kAllClients for every client
  QString car;
  QString orderState;
  QString paymentState;
  int monthIndex = 0;  // 0-11
  int year = 0;
  SortKind sort = SortKind::PaymentState;
};

// The month lists: the journal's own (rows split by car; with one client
// chosen, only that car's), and the order editor's closing reload (one row
// per order, the car not asked).
enum class MonthList { ByCar, AfterEdit };
ListStatement MonthStatement(const MonthFilter& filter, MonthList list);

// The command lists.
ListStatement PaymentStateStatement(const QString& paymentState);  // all debts / paid
ListStatement AllOrdersStatement();
ListStatement ClientDebtsStatement(const QString& client);
ListStatement DueTodayStatement(const QDate& today);
// `kind` as the period dialog gives it: 0 every order, 1 paid, 2 in debt.
ListStatement PeriodStatement(const QDate& from, const QDate& to, int kind);
ListStatement SearchStatement(const QString& text);

// Runs the opened query to its end and returns its rows in the journal's
// column order (the column indexes are looked up once), then closes it.
QList<JournalRow> ReadJournalRows(DbQuery& q);
// The same for a statement whose rows come in no order: in date order, lines
// of one date in key order (ID).
QList<JournalRow> ReadJournalRowsByDateAndKey(DbQuery& q);
// Runs the list's statement on the program's query and reads its rows; the
// query is closed after a failure too.
QList<JournalRow> ReadList(const ListStatement& list);
// Closes the program's query after a read that was cancelled or failed.
void EndListRead();
// Whether any order line falls due on that day.
bool AnyDueOn(const QDate& day);

// The car descriptions of one client (thirteen columns joined with ",").
QStringList LoadCars(const QString& client);

// The order identity a row hands over: caption as a date, sub-items 0, 5, 4, 6.
orders::OrderIdentity RowIdentity(const JournalRow& row);

// "На відправку": one text line per order line of the order.
QString MailLine(const QString& names, const QString& brand, const QString& code,
                 const QString& counts);
QStringList LoadMailLines(const orders::OrderIdentity& id);

// "Видалити": deletes the order's lines in its turn with the order saves of
// other workstations, so that a save that checked the lines cannot write them
// back after it. False with the text to show in *error when nothing was deleted.
bool DeleteOrder(const orders::OrderIdentity& id, QString* error);

// The sort comparisons, as the sort box and the menu use them: <0, 0, >0.
int CompareRows(SortKind kind, const JournalRow& a, const JournalRow& b);
// The column a comparison reads.
int SortColumn(SortKind kind);
// Stable ascending sort of `count` rows, `text(i, column)` giving a row's text.
// Keys are computed once per row. Returns the new order as indexes.
template <typename TextOf>
QList<int> SortOrder(SortKind kind, int count, TextOf text);

// Keys behind the comparisons, so that a sort converts each row once.
struct SortKey {
  QString text;  // upper-cased text
  double number = 0;
  QDate date;  // null for an empty or blank caption
};
SortKey MakeKey(SortKind kind, const QString& text);
int CompareKeys(SortKind kind, const SortKey& a, const SortKey& b);
QList<int> SortKeys(SortKind kind, const QList<SortKey>& keys);

// The order of rows whose column holds the value numbered ids[i] (0 to
// values.size() - 1): each distinct value is keyed once, and the rows follow
// the rank of their value, equal ones in their old order.
QList<int> SortByValues(SortKind kind, const QStringList& values, const QList<int>& ids);

template <typename TextOf>
QList<int> SortOrder(SortKind kind, int count, TextOf text) {
  // A list holds few distinct values in a column (states, clients, dates), so
  // they are found first.
  const int column = SortColumn(kind);
  QHash<QString, int> numbers;
  QStringList values;
  QList<int> ids(count);
  for (int i = 0; i < count; ++i) {
    const QString value = text(i, column);
    auto it = numbers.constFind(value);
    if (it == numbers.cend()) {
      it = numbers.insert(value, int(values.size()));
      values.append(value);
    }
    ids[i] = *it;
  }
  return SortByValues(kind, values, ids);
}

// Sorts rows in place by one comparison.
void SortRows(SortKind kind, QList<JournalRow>& rows);

// "Фільтр": the rows whose value in `column` equals `value`, order kept.
QList<int> KeepEqual(const QStringList& values, const QString& value);

}  // namespace journal
