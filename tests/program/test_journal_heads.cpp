// The order heads that the database keeps beside the order lines give every
// journal list exactly the rows and sums that grouping the lines gives, after
// any mix of inserts, changes, moves between orders and deletes, made through
// the program's own save and delete or through plain SQL, committed or not.
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/OrderIdentity.h"
#include "app/Seams.h"
#include "bench/journal/GroupedLists.h"
#include "journal/JournalQueries.h"
#include "orders/OrderStore.h"
#include "tests/support/TestSupport.h"

using namespace journal;

namespace {

// Small pools, so that lines keep landing in the same groups; nulls and a car
// text of full width among them.
const QList<QDate> kDates = {QDate(2026, 2, 27), QDate(2026, 2, 28), QDate(2026, 3, 1),
                             QDate(2026, 3, 31), QDate()};
const QStringList kClients = {"Іван Петренко", "ТОВ \"Ремонт\"", "іван петренко", ""};
const QStringList kOrderStates = {"Прийняте", "В роботі", "Видано"};
const QStringList kPaymentStates = {"Борг", "Оплачено"};
const QStringList kCurrencies = {"Грн.", "USD"};
const QStringList kDebts = {"0", "150.50", "-20"};
const QStringList kCars = {"Ford Focus", "Toyota Camry,JT123", QString(2662, u'ж'), ""};
const QStringList kSums = {"0", "12.34", "-5", "1000000.99"};

class Random {
 public:
  explicit Random(quint32 seed) : gen_(seed) {}
  int Below(int n) { return int(gen_.bounded(n)); }
  bool Chance(double p) { return gen_.generateDouble() < p; }
  // A pool's value, or null now and then.
  DbValue Pick(const QStringList& pool, double nullChance = 0.05) {
    if (Chance(nullChance)) return DbValue();
    return pool[Below(int(pool.size()))];
  }
  DbValue PickDate() {
    const QDate d = kDates[Below(int(kDates.size()))];
    return d.isValid() ? DbValue(d) : DbValue();
  }

 private:
  QRandomGenerator gen_;
};

const QString kInsertLine = QStringLiteral(
    "insert into ZAKAZLIST (ZDATE,NUMZAKAZ,CLIENT,ZSOSTJANIE,OSOSTJANIE,EDOPLATI,DOLG,ZAUTO,"
    "PSUMMA,VDATA,ZCODE) values (:Name_param1,:Name_param2,:Name_param3,:Name_param4,"
    ":Name_param5,:Name_param6,:Name_param7,:Name_param8,:Name_param9,:Name_param10,'X')");

QList<DbValue> RandomLine(Random& r) {
  return {r.PickDate(),           r.Chance(0.03) ? DbValue() : DbValue(1 + r.Below(4)),
          r.Pick(kClients),       r.Pick(kOrderStates),
          r.Pick(kPaymentStates), r.Pick(kCurrencies),
          r.Pick(kDebts),         r.Pick(kCars, 0.1),
          r.Pick(kSums, 0.15),    r.PickDate()};
}

// One of the columns that decide a line's group, or its sum, set anew.
QPair<QString, DbValue> RandomChange(Random& r) {
  switch (r.Below(9)) {
    case 0:
      return {"ZDATE", r.PickDate()};
    case 1:
      return {"NUMZAKAZ", DbValue(1 + r.Below(4))};
    case 2:
      return {"CLIENT", r.Pick(kClients)};
    case 3:
      return {"ZSOSTJANIE", r.Pick(kOrderStates)};
    case 4:
      return {"OSOSTJANIE", r.Pick(kPaymentStates)};
    case 5:
      return {"EDOPLATI", r.Pick(kCurrencies)};
    case 6:
      return {"DOLG", r.Pick(kDebts)};
    case 7:
      return {"ZAUTO", r.Pick(kCars, 0.1)};
    default:
      return {"PSUMMA", r.Pick(kSums, 0.15)};
  }
}

// An order as the editor saves it, with one to four lines.
orders::OrderData RandomOrder(Random& r) {
  orders::OrderData o;
  orders::OrderHeader& h = o.header;
  h.client = kClients[r.Below(3)];
  h.paymentState = kPaymentStates[r.Below(2)];
  h.prepayment = "0";
  h.debt = h.paymentState == "Борг" ? "150,50" : "0";
  h.currency = kCurrencies[r.Below(2)];
  h.orderDate = kDates[r.Below(4)];
  h.issueDate = kDates[r.Below(4)];
  h.orderState = kOrderStates[r.Below(3)];
  h.discount = "0";
  h.number = QString::number(1 + r.Below(4));
  // Cars that the save tallies together, apart (a letter's case), and one too
  // long for its tally, which is counted line by line.
  static const QStringList cars = {"Ford Focus", "Toyota Camry,JT123", "ford focus", "",
                                   QString(2662, u'ж')};
  static const QStringList sums = {"15,00", "12,34", "0", "1000000,99"};
  const int lines = 1 + r.Below(6);
  for (int i = 0; i < lines; ++i)
    o.rows << OrderRow{QString("K%1").arg(i),
                       "Фільтр",
                       "Bosch",
                       cars[r.Below(int(cars.size()))],
                       "1",
                       "10",
                       "15",
                       "10,00",
                       sums[r.Below(int(sums.size()))],
                       "5,00",
                       "Омега",
                       ""};
  return o;
}

orders::OrderIdentity IdentityOf(const orders::OrderHeader& h) {
  return {h.orderDate, h.client, h.orderState, h.paymentState, h.number};
}

// Rows as sets: the lists are ordered by date only, so rows of one date may
// come in either order from the two statements.
QList<QStringList> Sorted(QList<QStringList> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

struct ListCase {
  QString name;
  QString heads;
  QString grouped;
  QList<DbValue> values;
};

QList<ListCase> EveryList() {
  QList<ListCase> cases;
  cases.append({"all orders", kAllOrdersSql, grouped::kAllOrdersSql, {}});
  for (const QString& pay : kPaymentStates) {
    cases.append({"payment state " + pay, kPaymentStateSql, grouped::kPaymentStateSql, {pay}});
    for (const QString& client : kClients)
      cases.append(
          {"client debts " + client, kClientDebtsSql, grouped::kClientDebtsSql, {pay, client}});
    cases.append({"period state " + pay,
                  kPeriodStateSql,
                  grouped::kPeriodStateSql,
                  {QDate(2026, 2, 28), QDate(2026, 3, 31), pay}});
  }
  cases.append(
      {"period", kPeriodAllSql, grouped::kPeriodAllSql, {QDate(2026, 2, 1), QDate(2026, 3, 1)}});
  for (const QDate& d : kDates)
    if (d.isValid())
      cases.append({"due " + d.toString(Qt::ISODate), kDueTodaySql, grouped::kDueTodaySql, {d}});
  for (const auto& [month, year] : {std::pair{1, 2026}, std::pair{2, 2026}}) {
    const Period p = MonthPeriod(month, year);
    for (const QString& order : kOrderStates)
      for (const QString& pay : kPaymentStates) {
        const QString tag = QString("%1.%2 %3 %4").arg(month + 1).arg(year).arg(order, pay);
        for (SortKind sort : {SortKind::Date, SortKind::Debt}) {
          cases.append({"month " + tag,
                        MonthSql(false, sort),
                        grouped::MonthSql(false, sort),
                        {p.first, p.last, order, pay}});
          cases.append({"reload " + tag,
                        ReloadSql(false, sort),
                        grouped::ReloadSql(false, sort),
                        {p.first, p.last, order, pay}});
        }
        for (const QString& client : kClients.mid(0, 2)) {
          cases.append({"reload client " + tag,
                        ReloadSql(true, SortKind::Client),
                        grouped::ReloadSql(true, SortKind::Client),
                        {p.first, p.last, client, order, pay}});
          for (const QString& car : kCars.mid(0, 3))
            cases.append({"month client car " + tag,
                          MonthSql(true, SortKind::Client),
                          grouped::MonthSql(true, SortKind::Client),
                          {p.first, p.last, client, order, pay, car}});
        }
      }
  }
  return cases;
}

// Every list read from the heads equals the list grouped from the lines; the
// number of lists that had rows is returned, so that a test can see that
// the comparison was not between empty lists.
int CompareEveryList(DataModule& db) {
  int nonEmpty = 0;
  for (const ListCase& c : EveryList()) {
    const QList<QStringList> heads = Sorted(Rows(db.IBQuery1, c.heads, c.values));
    const QList<QStringList> lines = Sorted(Rows(db.IBQuery1, c.grouped, c.values));
    if (heads != lines) {
      qWarning() << c.name << "heads" << heads << "lines" << lines;
      return -1;
    }
    if (!heads.isEmpty()) ++nonEmpty;
  }
  return nonEmpty;
}

// The heads hold no group twice and no group without lines.
void CheckHeadsAreTidy(DataModule& db) {
  QCOMPARE(Rows(db.IBQuery1,
                "select count(*) from ZAKAZHEAD where LINES<=0 or PSUMMAS<0 or PSUMMAS>LINES"),
           (QList<QStringList>{{"0"}}));
  QCOMPARE(Rows(db.IBQuery1, "select sum(LINES) from ZAKAZHEAD"),
           Rows(db.IBQuery1, "select count(*) from ZAKAZLIST"));
  QCOMPARE(Rows(db.IBQuery1, "select coalesce(sum(LINES),0) from ZAKAZHEADAUTO"),
           Rows(db.IBQuery1, "select count(*) from ZAKAZLIST"));
}

}  // namespace

class TestJournalHeads : public QObject {
  Q_OBJECT
 private slots:
  void init() { fake::Install(); }
  void cleanup() {
    SetDataModule(nullptr);
    fake::Uninstall();
  }

  // Random work of every kind, compared with the grouped lines along the way.
  void headsFollowEveryChange_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2") << 2u;
  }
  void headsFollowEveryChange() {
    QFETCH(quint32, seed);
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    Random r(seed);
    int saves = 0, rolledBack = 0, plain = 0;
    for (int step = 1; step <= 120; ++step) {
      const int kind = r.Below(100);
      if (kind < 60) {
        // Plain SQL, a few statements in one transaction, committed or not.
        const bool commit = kind < 50;
        QString error;
        const bool ok = RunInTransaction(
            [&](DbQuery& q) {
              for (int i = 1 + r.Below(8); i > 0; --i) {
                const int what = r.Below(10);
                QList<int> ids;
                if (what >= 5) {
                  q.Select("select ID from ZAKAZLIST");
                  for (; !q.Eof(); q.Next()) ids << q.FieldValue(0).toInt();
                  q.Close();
                }
                if (what < 5 || ids.isEmpty()) {
                  q.Exec(kInsertLine, RandomLine(r));
                } else if (what < 8) {
                  const auto [column, value] = RandomChange(r);
                  q.Exec(QString("update ZAKAZLIST set %1=:Name_param1 where ID=:Name_param2")
                             .arg(column),
                         {value, ids[r.Below(int(ids.size()))]});
                } else {
                  q.Exec("delete from ZAKAZLIST where ID=:Name_param1",
                         {ids[r.Below(int(ids.size()))]});
                }
              }
              if (!commit) throw DatabaseError("відкат");
            },
            &error);
        QCOMPARE(ok, commit);
        ++(commit ? plain : rolledBack);
      } else if (kind < 85) {
        // The editor's save: a new order, or one moved to a new identity.
        orders::OrderData order = RandomOrder(r);
        std::optional<orders::OrderIdentity> replaced;
        if (r.Chance(0.5)) replaced = IdentityOf(RandomOrder(r).header);
        QString error;
        QVERIFY2(orders::SaveOrder(order, replaced, &error), qPrintable(error));
        ++saves;
      } else {
        // The journal's delete of one order.
        Execute(db, orders::kDeleteOrderSql,
                orders::IdentityValues(IdentityOf(RandomOrder(r).header)));
      }
      if (step % 60 == 0) {
        QVERIFY2(CompareEveryList(db) > 0, "a list from the heads differs from the lines");
        CheckHeadsAreTidy(db);
      }
    }
    QVERIFY(plain > 0);
    QVERIFY(saves > 0);
    QVERIFY(rolledBack > 0);
  }

  // An order save counts its lines into the heads at once; the heads come out
  // as the trigger counts the same lines written one by one without the save:
  // cars that differ only by trailing spaces (one head), by a letter's case
  // (two heads), empty, too long for a tally, more cars than the tallies
  // hold, and heads that other lines made before the save.
  void saveCountsItsLinesAsLineByLine() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    orders::OrderData order;
    orders::OrderHeader& h = order.header;
    h.client = "Іван Петренко";
    h.paymentState = "Борг";
    h.prepayment = "0";
    h.debt = "150,50";
    h.currency = "Грн.";
    h.orderDate = QDate(2026, 3, 1);
    h.issueDate = QDate(2026, 3, 2);
    h.orderState = "Прийняте";
    h.discount = "0";
    QStringList cars = {
        "Ford Focus",    "Ford Focus  ",      "ford focus",       "",
        "Škoda Octavia", QString(2662, u'ж'), QString(150, u'ж'), QString(127, u'ж') + "ab",
        "ВАЗ 2107"};
    for (int i = 1; i <= 40; ++i) cars << QString("Авто %1").arg(i);
    const QStringList sums = {"15,00", "12,34", "0", "1000000,99", "0,01"};
    for (int i = 0; i < 300; ++i)
      order.rows << OrderRow{QString("K%1").arg(i),
                             "Фільтр",
                             "Bosch",
                             cars[i % cars.size()],
                             "1",
                             "10",
                             "15",
                             "10,00",
                             sums[i % sums.size()],
                             "5,00",
                             "Омега",
                             ""};
    // Lines already in both orders' heads before the save.
    auto plainLines = [&](int number, int count) {
      orders::OrderHeader plain = h;
      plain.number = QString::number(number);
      QString error;
      QVERIFY2(RunInTransaction(
                   [&](DbQuery& q) {
                     for (int i = 0; i < count; ++i)
                       q.Exec(orders::kInsertOrderLineSql,
                              orders::OrderLineValues(plain, order.rows[i]));
                   },
                   &error),
               qPrintable(error));
    };
    plainLines(1, 3);
    plainLines(2, 3);
    h.number = "1";
    QString error;
    QVERIFY2(orders::SaveOrder(order, std::nullopt, &error), qPrintable(error));
    plainLines(2, int(order.rows.size()));

    auto heads = [&](const char* table, const char* columns, int number) {
      return Sorted(Rows(db.IBQuery1, QString("select %1, LINES, PSUMMA, PSUMMAS from %2 "
                                              "where NUMZAKAZ=%3")
                                          .arg(columns, table)
                                          .arg(number)));
    };
    const char* keys = "ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE, EDOPLATI, DOLG";
    const QString withCar = QString(keys) + ", ZAUTO";
    QCOMPARE(heads("ZAKAZHEAD", keys, 1), heads("ZAKAZHEAD", keys, 2));
    QCOMPARE(heads("ZAKAZHEADAUTO", qPrintable(withCar), 1),
             heads("ZAKAZHEADAUTO", qPrintable(withCar), 2));
    QCOMPARE(heads("ZAKAZHEAD", keys, 1).size(), 1);
    QCOMPARE(heads("ZAKAZHEADAUTO", qPrintable(withCar), 1).size(), cars.size() - 1);
    QCOMPARE(heads("ZAKAZHEAD", "NUMZAKAZ", 1)[0][1], QString("303"));
    QVERIFY(CompareEveryList(db) > 0);
    CheckHeadsAreTidy(db);
  }

  // The script makes the heads of a database that has lines but no heads,
  // and can run again without counting anything twice.
  void upgradeScriptRunsTwice() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    for (const char* sql : {"drop procedure ZAKAZHEAD_ADDBATCH", "drop trigger ZAKAZLIST_HEADS",
                            "drop table ZAKAZHEAD", "drop table ZAKAZHEADAUTO"})
      Execute(db, sql);
    Random r(7);
    QString error;
    QVERIFY(RunInTransaction(
        [&](DbQuery& q) {
          for (int i = 0; i < 200; ++i) q.Exec(kInsertLine, RandomLine(r));
        },
        &error));
    QVERIFY(QFile::copy(SourceFile("db/JournalHeads.sql"), folder.file("JournalHeads.sql")));
    for (int run = 0; run < 2; ++run) {
      QVERIFY(RunScriptFile("JournalHeads.sql"));
      QVERIFY(CompareEveryList(db) > 0);
      CheckHeadsAreTidy(db);
    }
    // The trigger it made keeps the heads from then on.
    QVERIFY(RunInTransaction(
        [&](DbQuery& q) {
          for (int i = 0; i < 50; ++i) q.Exec(kInsertLine, RandomLine(r));
        },
        &error));
    Execute(db, "delete from ZAKAZLIST where NUMZAKAZ=2");
    QVERIFY(CompareEveryList(db) > 0);
    CheckHeadsAreTidy(db);
  }
};

ORVELA_TEST_MAIN(TestJournalHeads)
#include "test_journal_heads.moc"
