// The sales and profit totals that the database keeps give exactly what
// grouping the order lines gives, whoever wrote the lines and however: plain
// SQL committed or rolled back, the editor's save, the journal's delete and a
// client's new name carried into the orders; with the log folded into the
// totals or not yet.
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/OrderIdentity.h"
#include "app/Seams.h"
#include "directories/ClientStore.h"
#include "journal/JournalQueries.h"
#include "orders/OrderStore.h"
#include "statistics/ProfitStats.h"
#include "statistics/SalesStats.h"
#include "tests/support/TestSupport.h"

using namespace statistics;

namespace {

// Letter-case variants of a client and of a name, the letters that code order
// misplaces, empty texts; a currency that differs from another by case, an
// empty one and (by a null pick) none.
const QStringList kClients = {"Іван Петренко", "ІВАН ПЕТРЕНКО", "Ґудзь Євгенія", "ТОВ \"Їжак\"",
                              "", "Шевчук Марія", "ґудзь євгенія"};
// "Грн." appears three times so most lines share one currency and groups fill up; "грн." differs
// from it only by case, and the empty text stands beside the null that Pick can return.
const QStringList kCurrencies = {"Грн.", "Грн.", "Грн.", "USD", "грн.", ""};
const QStringList kCodes = {"0 986 452 041", "W712/75", "oc 90", "7"};
const QStringList kNames = {"Фільтр масляний", "ФІЛЬТР МАСЛЯНИЙ", "Ізолента", "Їздовий датчик",
                            "ґума"};
const QStringList kMakers = {"Bosch", "BOSCH", "Mann-Filter", "Є-Деталь"};
const QStringList kSuppliers = {"Омега", "ОМЕГА", "Еліт-Україна", "Інтеркарс"};
const QStringList kStates = {"Оплачено", "Борг"};
// Both sides of month and year ends, and no date at all.
const QList<QDate> kDates = {QDate(2025, 12, 31), QDate(2026, 1, 1),  QDate(2026, 1, 17),
                             QDate(2026, 2, 28),  QDate(2026, 3, 1),  QDate(2026, 3, 31),
                             QDate(2024, 6, 15),  QDate()};

// Wraps a seeded QRandomGenerator, so one seed always replays the same sequence of lines, orders,
// deletes and folds, and a failing run can be repeated.
class Random {
 public:
  explicit Random(quint32 seed) : gen_(seed) {}
  int Below(int n) { return int(gen_.bounded(n)); }
  bool Chance(double p) { return gen_.generateDouble() < p; }
  // Returns a null DbValue with probability nullChance (5% by default), otherwise a pool entry;
  // every pool passed here is non-empty, so Below never gets zero.
  DbValue Pick(const QStringList& pool, double nullChance = 0.05) {
    if (Chance(nullChance)) return DbValue();
    return pool[Below(int(pool.size()))];
  }
  // Never null, for the order header and rows, which hold plain QString values.
  QString PickText(const QStringList& pool) { return pool[Below(int(pool.size()))]; }
  // The invalid QDate at the end of kDates becomes a null DbValue, so about one pick in eight has
  // no date.
  DbValue PickDate() {
    const QDate d = kDates[Below(int(kDates.size()))];
    return d.isValid() ? DbValue(d) : DbValue();
  }
  // A sum now and then null, now and then a loss.
  DbValue Amount() {
    // 8% null; otherwise Below gives 0..199999, less 20000 and divided by 100, a value from
    // -200.00 to 1799.99, e.g. 15000 gives -50.00, a loss.
    if (Chance(0.08)) return DbValue();
    return double(Below(200000) - 20000) / 100.0;
  }

 private:
  QRandomGenerator gen_;
};

// The order state is fixed in the text; the thirteen placeholders take the date, number, client,
// payment state, currency, code, name, maker, supplier, then count and the three sums, which may
// therefore be null, fractional or negative.
const QString kInsertLine = QStringLiteral(
    "insert into ZAKAZLIST (ZDATE,NUMZAKAZ,CLIENT,ZSOSTJANIE,OSOSTJANIE,EDOPLATI,ZCODE,ZNAMES,"
    "ZBRAND,ZPOSTAVKA,COUNTS,PSUMMA,ZSUMMA,SUMPRIB) values (:D,:N,:C,'Прийняте',:S,:E,:K,:M,:B,"
    ":P,:Q,:PS,:ZS,:SP)");

// One value per placeholder of kInsertLine, in the order they appear there; the order number is 1
// to 4, so lines of different orders collide often.
QList<DbValue> RandomLine(Random& r) {
  return {r.PickDate(),        DbValue(1 + r.Below(4)), r.Pick(kClients),    r.Pick(kStates),
          r.Pick(kCurrencies), r.Pick(kCodes),          r.Pick(kNames),      r.Pick(kMakers),
          r.Pick(kSuppliers),  r.Amount(),              r.Amount(),          r.Amount(),
          r.Amount()};
}

// Each of the 13 cases is equally likely; the column name is pasted into the update text while the
// value is bound, and case 12 falls to the date.
QPair<QString, DbValue> RandomChange(Random& r) {
  switch (r.Below(13)) {
    case 0:
      return {"CLIENT", r.Pick(kClients)};
    case 1:
      return {"ZCODE", r.Pick(kCodes)};
    case 2:
      return {"ZNAMES", r.Pick(kNames)};
    case 3:
      return {"ZBRAND", r.Pick(kMakers)};
    case 4:
      return {"ZPOSTAVKA", r.Pick(kSuppliers)};
    case 5:
      return {"EDOPLATI", r.Pick(kCurrencies)};
    case 6:
      return {"OSOSTJANIE", r.Pick(kStates)};
    case 7:
      return {"COUNTS", r.Amount()};
    case 8:
      return {"PSUMMA", r.Amount()};
    case 9:
      return {"ZSUMMA", r.Amount()};
    case 10:
      return {"SUMPRIB", r.Amount()};
    case 11:
      return {"ZAUTO", r.Pick(kClients)};  // a column no total counts
    default:
      return {"ZDATE", r.PickDate()};
  }
}

// The header date comes from the first six kDates only, so a saved order always has a valid date
// between 2025-12-31 and 2026-03-31.
orders::OrderData RandomOrder(Random& r) {
  orders::OrderData o;
  orders::OrderHeader& h = o.header;
  h.client = r.PickText(kClients);
  h.paymentState = r.PickText(kStates);
  h.prepayment = "0";
  h.debt = "0";
  h.currency = r.PickText(kCurrencies);
  h.orderDate = kDates[r.Below(6)];
  h.issueDate = h.orderDate;
  h.orderState = "Прийняте";
  h.discount = "0";
  h.number = QString::number(1 + r.Below(4));
  for (int i = 1 + r.Below(8); i > 0; --i) {
    const int count = 1 + r.Below(5);
    const int buy = 10 + r.Below(90);
    // The sale price runs from buy-5 to buy+24; with buy 40 and Below giving 2, sell is 37 and
    // each unit loses 3.
    const int sell = buy - 5 + r.Below(30);  // now and then a loss
    // Sums are written as whole numbers with ",00", e.g. count 3 at buy 40 gives "120,00"; twelve
    // texts, one per column of the line.
    o.rows << OrderRow{r.PickText(kCodes),
                               r.PickText(kNames),
                               r.PickText(kMakers),
                               "",
                               QString::number(count),
                               QString::number(buy),
                               QString::number(sell),
                               QString::number(count * buy) + ",00",
                               QString::number(count * sell) + ",00",
                               QString::number(count * (sell - buy)) + ",00",
                               r.PickText(kSuppliers),
                               ""};
  }
  return o;
}

// Built from a fresh random header, such an identity may or may not match a saved order, so saves
// with a replacement and deletes hit both existing and absent orders.
orders::OrderIdentity IdentityOf(const orders::OrderHeader& h) {
  return {h.orderDate, h.client, h.orderState, h.paymentState, h.number};
}

// Out of 100: 0-49 a committed SQL batch, 50-59 one that throws, 60-84 an editor save, 85-94 a
// journal delete, 95-99 a client rename; after each step a fold follows with chance 0.2.
void RandomWork(Random& r, int steps) {
  for (int step = 0; step < steps; ++step) {
    const int kind = r.Below(100);
    if (kind < 60) {
      const bool commit = kind < 50;
      QString error;
      const bool ok = RunInTransaction(
          [&](DbQuery& q) {
            for (int i = 1 + r.Below(8); i > 0; --i) {
              const int what = r.Below(10);
              QList<int> ids;
              // Only updates and deletes need IDs; read inside the same transaction, they include
              // lines this batch inserted earlier.
              if (what >= 5) {
                q.Select("select ID from ZAKAZLIST");
                for (; !q.Eof(); q.Next()) ids << q.FieldValue(0).toInt();
                q.Close();
              }
              // Below 5, or on an empty table, an insert; 5-7 an update of one random column; 8-9
              // a delete.
              if (what < 5 || ids.isEmpty()) {
                q.Exec(kInsertLine, RandomLine(r));
              } else if (what < 8) {
                const auto [column, value] = RandomChange(r);
                q.Exec(QString("update ZAKAZLIST set %1=:V where ID=:I").arg(column),
                       {value, ids[r.Below(int(ids.size()))]});
              } else {
                q.Exec("delete from ZAKAZLIST where ID=:I", {ids[r.Below(int(ids.size()))]});
              }
            }
            // The throw after all steps makes RunInTransaction fail, which the check below demands
            // exactly when commit is false.
            if (!commit) throw DatabaseError("відкат");
          },
          &error);
      QCOMPARE(ok, commit);
    } else if (kind < 85) {
      orders::OrderData order = RandomOrder(r);
      std::optional<orders::OrderIdentity> replaced;
      // Six saves in ten name an order to replace, usually one built from an unrelated random
      // header.
      if (r.Chance(0.6)) replaced = IdentityOf(RandomOrder(r).header);
      QString error;
      QVERIFY2(orders::SaveOrder(order, replaced, &error), qPrintable(error));
    } else if (kind < 95) {
      QString error;
      QVERIFY2(journal::DeleteOrder(IdentityOf(RandomOrder(r).header), &error),
               qPrintable(error));
    } else {
      // A client's new name carried into the orders.
      QStringList values(14);
      // The new name is a client's text with 0 or 1 appended, e.g. "Шевчук Марія1"; the third
      // argument, another client's text, is the name the save works with besides it.
      values[0] = r.PickText(kClients) + QString::number(r.Below(2));
      QString error;
      QVERIFY2(clients::SaveClient(-1, values, r.PickText(kClients), &error, {}),
               qPrintable(error));
    }
    // Now and then the log is folded into the totals, as a showing does.
    if (r.Chance(0.2)) FoldTotals();
  }
}

// Takes its copy by value and sorts it, so the row order of either side does not affect a
// comparison.
QList<QStringList> Sorted(QList<QStringList> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

QList<QStringList> Cells(const QList<SalesRow>& rows) {
  QList<QStringList> out;
  for (const SalesRow& r : rows) out << r.cells;
  return out;
}

// A period's cases: whole months, a month's part at either end, within one
// month, one day, across a year's end, the wrong way round, and no lines.
QList<SalesPeriod> Periods() {
  // The default period is the all-time case that AllTime() reports; the 2026-03-02..2026-01-01
  // pair is the reversed one and the 2030 range has no lines at all.
  return {{},
          {QDate(2026, 1, 1), QDate(2026, 3, 31)},
          {QDate(2025, 12, 31), QDate(2026, 3, 1)},
          {QDate(2026, 1, 2), QDate(2026, 2, 28)},
          {QDate(2026, 1, 1), QDate(2026, 1, 17)},
          {QDate(2026, 1, 17), QDate(2026, 1, 17)},
          {QDate(2024, 1, 1), QDate(2026, 12, 31)},
          {QDate(2026, 3, 2), QDate(2026, 1, 1)},
          {QDate(2030, 1, 1), QDate(2030, 5, 1)}};
}

// "EUR" never occurs in any line, and the empty text selects the other form of SalesSql through
// currency.isEmpty().
QStringList Currencies() {
  return {"Грн.", "грн.", "USD", "", "EUR"};
}

// Every view, currency and period through the totals against the grouped
// statement over the lines; the number of non-empty comparisons comes back.
int CompareSales(DataModule& db) {
  int filled = 0;
  for (int v = 0; v < kSalesViewCount; ++v)
    for (const QString& currency : Currencies())
      for (const SalesPeriod& period : Periods()) {
        const QList<QStringList> kept =
            Sorted(Cells(LoadSales(SalesView(v), currency, period)));
        // The reference query gets only two flags, an empty currency and a bounded period, with
        // SalesValues supplying the binds.
        const QList<QStringList> grouped = Sorted(Rows(
            db.IBQuery1, SalesSql(SalesView(v), currency.isEmpty(), !period.AllTime()),
            SalesValues(currency, period)));
        if (kept != grouped) {
          qWarning() << "view" << v << "currency" << currency << "period" << period.first
                     << period.last << "kept" << kept.size() << "grouped" << grouped.size();
          // QList::value yields an empty list past the end, so when sizes differ the first
          // unmatched row still prints.
          for (int i = 0; i < std::max(kept.size(), grouped.size()); ++i)
            if (kept.value(i) != grouped.value(i)) {
              qWarning() << kept.value(i) << grouped.value(i);
              break;
            }
          // Returning -1 makes the caller's "> 20" or "> 5" check fail after the warnings.
          return -1;
        }
        // Only non-empty matches count, so the thresholds prove the comparisons ran over real data
        // rather than empty on both sides.
        if (!kept.isEmpty()) ++filled;
      }
  return filled;
}

// Two fixed decimals on both sides, e.g. 12.6 gives "12.60", so sums compare as money text rather
// than raw doubles.
QString Money(double v) {
  return QString::number(v, 'f', 2);
}

int CompareProfit(DataModule& db) {
  int filled = 0;
  for (bool paid : {false, true}) {
    for (const SalesPeriod& period : Periods()) {
      // LoadProfit takes explicit bounds, so the all-time period is skipped here.
      if (period.AllTime()) continue;
      QStringList kept;
      for (const ProfitLine& l : LoadProfit(period.first, period.last, paid))
        kept << l.currency + '|' + Money(l.purchase) + '|' + Money(l.sale) + '|' +
                    Money(l.profit);
      QList<DbValue> values{period.first, period.last};
      // With paid set, the state is bound as a third value, matching the extra condition in
      // ProfitSql(paid).
      if (paid) values << kPaidState;
      QStringList grouped;
      DbQuery& q = db.IBQuery1;
      q.Select(ProfitSql(paid), values);
      for (; !q.Eof(); q.Next()) {
        QStringList cells{q.FieldText(0)};
        for (int c = 1; c <= 3; ++c)
          cells << Money(q.FieldIsNull(c) ? 0.0 : q.FieldValue(c).toDouble());
        grouped << cells.join(u'|');
      }
      q.Close();
      if (kept != grouped) {
        qWarning() << "profit" << paid << period.first << period.last << kept << grouped;
        return -1;
      }
      if (!kept.isEmpty()) ++filled;
    }
    // These years cover every valid date in kDates.
    for (int year : {2024, 2025, 2026}) {
      QStringList kept;
      for (const YearProfit& y : LoadYearProfit(year, paid))
        for (int m = 0; m < 12; ++m)
          if (y.sale[m] != 0 || y.profit[m] != 0)
            kept << QString("%1|%2|%3|%4").arg(y.currency).arg(m + 1).arg(Money(y.sale[m]),
                                                                         Money(y.profit[m]));
      QStringList grouped;
      QList<DbValue> values{QDate(year, 1, 1), QDate(year, 12, 31)};
      if (paid) values << kPaidState;
      DbQuery& q = db.IBQuery1;
      // extract(month) gives 1..12, matching m + 1 on the kept side; the payment-state condition
      // is appended only for the paid run.
      q.Select(QString("select coalesce(EDOPLATI, ''), extract(month from ZDATE), sum(PSUMMA), "
                       "sum(SUMPRIB) from ZAKAZLIST where ZDATE between :A and :B%1 "
                       "group by 1, 2 order by 1, 2")
                   .arg(paid ? " and OSOSTJANIE = :S" : ""),
               values);
      for (; !q.Eof(); q.Next()) {
        const double sale = q.FieldIsNull(2) ? 0.0 : q.FieldValue(2).toDouble();
        const double profit = q.FieldIsNull(3) ? 0.0 : q.FieldValue(3).toDouble();
        if (sale != 0 || profit != 0)
          grouped << QString("%1|%2|%3|%4")
                         .arg(q.FieldText(0), q.FieldText(1), Money(sale), Money(profit));
      }
      q.Close();
      if (kept != grouped) {
        qWarning() << "year" << year << paid << kept << grouped;
        return -1;
      }
      if (!kept.isEmpty()) ++filled;
    }
  }
  return filled;
}

// The kept totals as groups: every row of a group summed (the log folded
// first), so that how they are cut into rows does not matter.
QList<QStringList> KeptGroups(DataModule& db) {
  // Folding first puts any unfolded log into STAT_SALES before it is read.
  FoldTotals();
  return Rows(db.IBQuery1,
              "select KIND, EDOPLATI, YM, K1, K2, K3, sum(LINES), sum(COUNTS), sum(COUNTSN), "
              "sum(PSUMMA), sum(PSUMMAN), sum(ZSUMMA), sum(ZSUMMAN), sum(SUMPRIB), "
              "sum(SUMPRIBN) from STAT_SALES group by 1, 2, 3, 4, 5, 6 having sum(LINES) <> 0 "
              "order by 1, 2, 3, 4, 5, 6");
}

}  // namespace

class TestSalesTotals : public QObject {
  Q_OBJECT

 private slots:
  void totalsEqualTheGroupedLines() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // A fixed seed makes the 660 random steps the same on every run.
    Random r(20261213);
    RandomWork(r, 60);
    QVERIFY(CompareSales(t.db()) > 20);
    QVERIFY(CompareProfit(t.db()) > 5);
    for (int round = 0; round < 4; ++round) {
      RandomWork(r, 150);
      QVERIFY(CompareSales(t.db()) > 20);
      QVERIFY(CompareProfit(t.db()) > 5);
    }
    // Gathered afresh from the lines, the totals are the ones kept.
    const QList<QStringList> kept = KeptGroups(t.db());
    QVERIFY(kept.size() > 100);
    // STAT_REBUILD gathers the totals afresh from ZAKAZLIST; the comparison then requires the
    // incrementally kept groups to equal them, and the fold inside KeptGroups must leave STAT_LOG
    // empty.
    Execute(t.db(), "execute procedure STAT_REBUILD");
    QCOMPARE(KeptGroups(t.db()), kept);
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from STAT_LOG"), (QList<QStringList>{{"0"}}));
  }

  // A group whose lines all go is no group; a group of null sums reads null.
  void emptiedGroupsAndNullSums() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    // All four amounts are null, so the one group has only null sums.
    Execute(db, kInsertLine,
            {QDate(2026, 1, 5), 1, "Клієнт", "Оплачено", "Грн.", "K1", "Гума", "B", "Омега",
             DbValue(), DbValue(), DbValue(), DbValue()});
    // Checked once with the log unfolded and once after folding it, so both paths must give the
    // same rows.
    for (bool fold : {false, true}) {
      if (fold) FoldTotals();
      // The two null sums read as empty cells.
      QCOMPARE(Cells(LoadSales(SalesView::Goods, "Грн.", {})),
               (QList<QStringList>{{"Гума", "B", "K1", "", ""}}));
      QCOMPARE(Cells(LoadSales(SalesView::Goods, "Грн.", {})),
               Rows(db.IBQuery1, SalesSql(SalesView::Goods, false, false), {"Грн."}));
    }
    Execute(db, "delete from ZAKAZLIST where ZCODE = 'K1'");
    // With its only line deleted, the group disappears from the sales view and from the January
    // profit before any fold.
    QVERIFY(LoadSales(SalesView::Goods, "Грн.", {}).isEmpty());
    QVERIFY(LoadProfit({2026, 1, 1}, {2026, 1, 31}, false).isEmpty());
    FoldTotals();
    // After the fold, no row of the emptied group stays in STAT_SALES.
    QCOMPARE(Rows(db.IBQuery1, "select count(*) from STAT_SALES"), (QList<QStringList>{{"0"}}));
  }

  // Texts that differ only by trailing blanks make one group, as the engine
  // groups them; a null text and an empty one make two.
  void groupsAsTheEngineCompares() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    // The same line four times, differing only in name: plain, with two trailing blanks, empty and
    // null.
    for (const DbValue& name : {DbValue("Гума"), DbValue("Гума  "), DbValue(""), DbValue()})
      Execute(db, kInsertLine,
              {QDate(2026, 1, 5), 1, "Клієнт", "Оплачено", "Грн.", "K1", name, "B", "Омега", 1,
               10.0, 8.0, 2.0});
    // Trailing blanks are stripped from each cell, so the comparison does not depend on which
    // spelling a merged group reports.
    const auto trimmed = [](QList<QStringList> rows) {
      for (QStringList& r : rows)
        for (QString& cell : r)
          while (cell.endsWith(u' ')) cell.chop(1);
      return Sorted(rows);
    };
    for (bool fold : {false, true}) {
      if (fold) FoldTotals();
      const QList<QStringList> kept = trimmed(Cells(LoadSales(SalesView::Goods, "Грн.", {})));
      // The empty and the null name give two rows of count 1 and sum 10, while "Гума" and "Гума  "
      // merge into count 2 and sum 20.
      QCOMPARE(kept, (QList<QStringList>{{"", "B", "K1", "1", "10"},
                                         {"", "B", "K1", "1", "10"},
                                         {"Гума", "B", "K1", "2", "20"}}));
      QCOMPARE(kept, trimmed(Rows(db.IBQuery1, SalesSql(SalesView::Goods, false, false),
                                  {"Грн."})));
    }
  }

  // Two folds at once: one folds, the other gives way and leaves the log
  // alone, and the figures are counted once.
  void foldsAtOnceCountOnce() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    Execute(db, kInsertLine,
            {QDate(2026, 1, 5), 1, "Клієнт", "Оплачено", "Грн.", "K1", "Гума", "B", "Омега", 2,
             100.0, 80.0, 20.0});
    // A second connection to the same database, so the two folds run in separate transactions.
    DbLink other;
    other.SetDatabaseName(db.IBDatabase1.DatabaseName());
    other.SetLogin(db.IBDatabase1.User(), db.IBDatabase1.Password());
    other.Open();
    DbTransaction first(other);
    first.Start(Isolation::Snapshot);
    // The snapshot transaction that selects from STAT_FOLD stays open until the commit below, and
    // during that time the other fold leaves the log's one row in place.
    first.SetHeld(true);
    DbQuery firstFold(other, first);
    firstFold.Select("select GROUPS from STAT_FOLD");
    // The value 7 is the one the final STAT_SALES count and sum of LINES must also equal.
    QCOMPARE(firstFold.FieldValue(0).toInt(), 7);
    firstFold.Close();
    FoldTotals();  // gives way: the first fold holds the log
    QCOMPARE(Rows(db.IBQuery1, "select count(*) from STAT_LOG"), (QList<QStringList>{{"1"}}));
    first.SetHeld(false);
    first.Commit();
    // After the first fold commits, the line's count 2 and sale 100 appear once, not twice.
    QCOMPARE(Cells(LoadSales(SalesView::Goods, "Грн.", {})),
             (QList<QStringList>{{"Гума", "B", "K1", "2", "100"}}));
    QCOMPARE(Rows(db.IBQuery1, "select count(*), sum(LINES) from STAT_SALES"),
             (QList<QStringList>{{"7", "7"}}));
  }
};

ORVELA_TEST_MAIN(TestSalesTotals)
#include "test_sales_totals.moc"
