// The journal's plain functions: sort comparisons, periods, statements, mail lines.
#include <QRandomGenerator>
#include <QTest>

#include "journal/JournalQueries.h"
#include "tests/support/TestSupport.h"

using namespace journal;

// Registers SortKind with Qt's metatype system so QTest::addColumn and QFETCH can carry it as a
// data column; the MonthList line below does the same for the month-statement cases.
Q_DECLARE_METATYPE(journal::SortKind)

Q_DECLARE_METATYPE(journal::MonthList)

namespace {
// The brace list fills the row's eight columns in order: date, client, sum (always "100"), debt,
// currency (always "Грн."), payment state, order state and number (always "1"). Only the columns a
// test compares or sorts on vary.
JournalRow Row(const QString& date, const QString& client, const QString& debt,
               const QString& payment, const QString& state) {
  return {date, client, "100", debt, "Грн.", payment, state, "1"};
}
}  // namespace

class JournalQueriesTest : public QObject {
  Q_OBJECT
 private slots:
  // Each case gives a sort kind, the two texts written into that kind's column and the exact
  // result CompareRows must return for (a, b): -1, 0 or 1. By these cases, letter case does not
  // matter for states and clients, debts read as numbers, and dates compare as calendar dates.
  void comparisons_data() {
    QTest::addColumn<journal::SortKind>("kind");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    using K = SortKind;
    QTest::newRow("payment: upper-cased") << K::PaymentState << "борг"
                                          << "Борг" << 0;
    QTest::newRow("payment: ordinal") << K::PaymentState << "Борг"
                                      << "Оплачено" << -1;
    QTest::newRow("state: ordinal") << K::OrderState << "Видано"
                                    << "В роботі" << 1;
    QTest::newRow("state: equal") << K::OrderState << "прийняте"
                                  << "ПРИЙНЯТЕ" << 0;
    // "1 200,50" reads as 1200.50 and "1200,4" as 1200.40, so a is greater: space grouping and the
    // comma decimal are both understood.
    QTest::newRow("debt: grouped comma") << K::Debt << "1 200,50"
                                         << "1200,4" << 1;
    QTest::newRow("debt: nbsp group") << K::Debt << QString("1\u00A0200,50") << "1200,5" << 0;
    // Text that is no number counts as 0: it equals "0" and sorts below "0,01".
    QTest::newRow("debt: non-numeric is 0") << K::Debt << "abc"
                                            << "0" << 0;
    QTest::newRow("debt: non-numeric below") << K::Debt << "abc"
                                             << "0,01" << -1;
    // Numeric rather than text order: as texts "10" would come before "9".
    QTest::newRow("debt: numeric order") << K::Debt << "9"
                                         << "10" << -1;
    // Debts keep their sign, so an overpayment (-700) is below a settled 0, and -700 is below
    // -300.
    QTest::newRow("debt: overpayment below nothing") << K::Debt << "-700,00"
                                                     << "0" << -1;
    QTest::newRow("debt: larger overpayment first") << K::Debt << "-700"
                                                    << "-300" << -1;
    // A minus sign and a group separator together still parse: -1200 is below 300.
    QTest::newRow("debt: minus with a group")
        << K::Debt << QString("-1\u00A0200,00") << "300" << -1;
    QTest::newRow("client: upper-cased") << K::Client << "іван"
                                         << "ІВАН" << 0;
    QTest::newRow("client: ordinal") << K::Client << "Андрій"
                                     << "Борис" << -1;
    // Dates compare as day-month-year values, so "31.12.2025" is earlier than "01.01.2026"
    // although its text is larger.
    QTest::newRow("date: earlier") << K::Date << "01.03.2026"
                                   << "02.03.2026" << -1;
    QTest::newRow("date: across years") << K::Date << "31.12.2025"
                                        << "01.01.2026" << -1;
    // An empty or blank date compares equal to any date, which is not a transitive order;
    // sortWithEmptyDatesTerminates checks that a sort over such rows still finishes.
    QTest::newRow("date: empty equals") << K::Date << ""
                                        << "01.01.2026" << 0;
    QTest::newRow("date: blank equals") << K::Date << "02.01.2026"
                                        << "  " << 0;
  }
  // Both rows start from the same base row and differ only in the column SortColumn maps the kind
  // to, so only that column can decide the result; the second check swaps the rows and expects the
  // sign to flip.
  void comparisons() {
    QFETCH(journal::SortKind, kind);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    JournalRow ra = Row("01.01.2026", "X", "0", "Борг", "Прийняте");
    JournalRow rb = ra;
    ra[SortColumn(kind)] = a;
    rb[SortColumn(kind)] = b;
    QCOMPARE(CompareRows(kind, ra, rb), expected);
    QCOMPARE(CompareRows(kind, rb, ra), -expected);
  }

  // SortRows sorts the list in place, ascending. By debt, "x" counts as 0 and comes before 5 and 1
  // 200,50; the two "Борг" rows keep their input order; by client, "А" and "б" come before "В"
  // once case is ignored.
  void sortIsStableAndAscending() {
    QList<JournalRow> rows = {Row("03.01.2026", "В", "5", "Оплачено", "Видано"),
                              Row("01.01.2026", "б", "1 200,50", "Борг", "Прийняте"),
                              Row("02.01.2026", "А", "x", "Борг", "В роботі")};
    QList<JournalRow> byDebt = rows;
    SortRows(SortKind::Debt, byDebt);
    QCOMPARE(byDebt[0][kDebt], QString("x"));
    QCOMPARE(byDebt[2][kDebt], QString("1 200,50"));
    QList<JournalRow> byPayment = rows;
    SortRows(SortKind::PaymentState, byPayment);
    QCOMPARE(byPayment[0][kDate], QString("01.01.2026"));  // stable among equals
    QCOMPARE(byPayment[1][kDate], QString("02.01.2026"));
    QList<JournalRow> byDate = rows;
    SortRows(SortKind::Date, byDate);
    QCOMPARE(byDate[0][kDate], QString("01.01.2026"));
    QCOMPARE(byDate[2][kDate], QString("03.01.2026"));
    QList<JournalRow> byClient = rows;
    SortRows(SortKind::Client, byClient);
    QCOMPARE(byClient[0][kClient], QString("А"));
    QCOMPARE(byClient[1][kClient], QString("б"));
  }

  // Debts are stored with their sign: an overpaid order sorts below a settled one.
  void sortByDebtKeepsTheSign() {
    QList<JournalRow> rows = {Row("01.01.2026", "А", "300,00", "Борг", "Прийняте"),
                              Row("01.01.2026", "Б", "-700,00", "Борг", "Прийняте"),
                              Row("01.01.2026", "В", "0,00", "Борг", "Прийняте")};
    SortRows(SortKind::Debt, rows);
    QStringList debts;
    for (const JournalRow& r : rows) debts << r[kDebt];
    // Ascending with the sign kept: -700 before 0 before 300.
    QCOMPARE(debts, (QStringList{"-700,00", "0,00", "300,00"}));
  }

  // The rows of a list share few values; sorting them by the rank of their
  // value gives the order that merging the rows' own keys gives.
  void sortByValuesEqualsMergingRows_data() {
    // The kind travels as an int and is turned back into a SortKind in the test body.
    QTest::addColumn<int>("kind");
    QTest::newRow("payment state") << int(SortKind::PaymentState);
    QTest::newRow("order state") << int(SortKind::OrderState);
    QTest::newRow("debt") << int(SortKind::Debt);
    QTest::newRow("client") << int(SortKind::Client);
    QTest::newRow("date") << int(SortKind::Date);
  }
  // Two routes must give the same index list: building one key per row with MakeKey and ordering
  // them with SortKeys, and SortOrder, which reads each value through a callback from row number
  // and column. QCOMPARE on the whole list means ties must come out in the same order on both
  // routes, not just equal keys side by side.
  void sortByValuesEqualsMergingRows() {
    QFETCH(int, kind);
    const SortKind k = SortKind(kind);
    // A fixed seed per kind makes the 3000 rows the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(kind + 7);
    // Case variants, letters such as Є and ґ, Latin names and an empty name give many ties; the
    // debts mix equal values written differently with non-numeric texts.
    const QStringList clients{"Іван", "іван", "Анна", "Єва", "ґанок", "Zorro", "zorro", ""};
    const QStringList debts{"0", "0,00", "-5", "1 200,50", "12", "x", ""};
    QList<JournalRow> rows;
    // Dates fall within 400 days from 1 January 2025, so they cross a year boundary; only the
    // first two payment states and first four order states are drawn.
    for (int i = 0; i < 3000; ++i)
      rows << Row(QDate(2025, 1, 1).addDays(random.bounded(400)).toString("dd.MM.yyyy"),
                  clients[random.bounded(clients.size())], debts[random.bounded(debts.size())],
                  orders::PaymentStates()[random.bounded(2)],
                  orders::OrderStates()[random.bounded(4)]);
    QList<SortKey> keys;
    for (const JournalRow& r : rows) keys << MakeKey(k, r[SortColumn(k)]);
    const QList<int> expected = SortKeys(k, keys);
    const QList<int> order =
        SortOrder(k, int(rows.size()), [&](int i, int column) { return rows[i][column]; });
    QCOMPARE(order, expected);
  }

  // Every third row has an empty date and the others run backwards from 200 days after 1 January
  // 2026; the test only requires that the sort returns with all 200 rows.
  void sortWithEmptyDatesTerminates() {
    QList<JournalRow> rows;
    for (int i = 0; i < 200; ++i)
      rows << Row(
          i % 3 == 0 ? QString() : QDate(2026, 1, 1).addDays(200 - i).toString("dd.MM.yyyy"), "X",
          "0", "Борг", "Прийняте");
    SortRows(SortKind::Date, rows);
    QCOMPARE(rows.size(), 200);
  }

  // The month index is zero-based, as the test's QDate(year, month + 1, 1) shows: 1 is February
  // and 11 is December; February 2024 ends on the 29th.
  void monthPeriod_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("last");
    QTest::newRow("leap february") << 1 << 2024 << QDate(2024, 2, 29);
    QTest::newRow("february") << 1 << 2026 << QDate(2026, 2, 28);
    QTest::newRow("december") << 11 << 2025 << QDate(2025, 12, 31);
    QTest::newRow("april") << 3 << 2026 << QDate(2026, 4, 30);
  }
  void monthPeriod() {
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QDate, last);
    const Period p = MonthPeriod(month, year);
    QCOMPARE(p.first, QDate(year, month + 1, 1));
    QCOMPARE(p.last, last);
  }

  // With true, the month statement adds the car condition as the sixth parameter before its group
  // by; the reload statement never names ZAUTO. Each statement ends with the line OrderByLine
  // gives: DOLG for debt, CLIENT for client, OSOSTJANIE for payment state, ZSOSTJANIE for order
  // state.
  void statementsCarTheSortLine() {
    QVERIFY(MonthSql(false, SortKind::Debt).endsWith("OSOSTJANIE,ZAUTO\norder by DOLG"));
    QVERIFY(MonthSql(false, SortKind::Debt).contains("(OSOSTJANIE=:Name_param4) group by"));
    QVERIFY(MonthSql(true, SortKind::Client).contains("(ZAUTO=:Name_param6) group by"));
    QVERIFY(MonthSql(true, SortKind::Client).contains("OSOSTJANIE,ZAUTO\norder by CLIENT"));
    QVERIFY(!ReloadSql(true, SortKind::Date).contains("ZAUTO"));
    QVERIFY(ReloadSql(false, SortKind::PaymentState).endsWith("order by OSOSTJANIE"));
    QCOMPARE(OrderByLine(SortKind::OrderState), QString("order by ZSOSTJANIE"));
  }

  // The month lists read the same filters: the month of the year (a leap day
  // included, the next month's first day not), the states, and for one client
  // the journal's own list also the car, in rows split by car; the order
  // editor's reload gives one row per order whatever car is chosen.
  void monthStatementsFollowTheFilters_data() {
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("car");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<journal::MonthList>("list");
    QTest::addColumn<QStringList>("numbers");
    // Expected numbers: order 1 has two car lines, so the by-car list gives it twice and the
    // reload once; month index 2 (March) holds only order 2; a car the client lacks gives nothing
    // by car, while the reload ignores the car.
    const auto byCar = MonthList::ByCar, afterEdit = MonthList::AfterEdit;
    QTest::newRow("all clients, by car")
        << kAllClients << "" << 1 << "Борг" << byCar << QStringList{"1", "1", "3"};
    QTest::newRow("all clients, reload")
        << kAllClients << "" << 1 << "Борг" << afterEdit << QStringList{"1", "3"};
    QTest::newRow("next month") << kAllClients << "" << 2 << "Борг" << afterEdit
                                << QStringList{"2"};
    QTest::newRow("payment state")
        << kAllClients << "" << 1 << "Оплачено" << afterEdit << QStringList{"4"};
    QTest::newRow("one client's car") << "Іван"
                                      << "Ford" << 1 << "Борг" << byCar << QStringList{"1"};
    QTest::newRow("one client, no such car") << "Іван"
                                             << "Opel" << 1 << "Борг" << byCar << QStringList{};
    QTest::newRow("one client, reload") << "Іван"
                                        << "Opel" << 1 << "Борг" << afterEdit << QStringList{"1"};
  }
  void monthStatementsFollowTheFilters() {
    QFETCH(QString, client);
    QFETCH(QString, car);
    QFETCH(int, month);
    QFETCH(QString, payment);
    QFETCH(journal::MonthList, list);
    QFETCH(QStringList, numbers);
    // A fresh database in the test's folder, so only the five lines inserted below exist.
    TestFolder folder;
    TestDatabase t(folder.path());
    struct Line {
      const char* client;
      QDate date;
      int number;
      const char* car;
      const char* payment;
    };
    // Order 1 is entered twice on the leap day with two cars; Олена's orders have no car; every
    // line has order state "Прийняте", sum 10 and debt 0.
    for (const Line& l :
         {Line{"Іван", {2028, 2, 29}, 1, "Ford", "Борг"},
          Line{"Іван", {2028, 2, 29}, 1, "Audi", "Борг"},
          Line{"Іван", {2028, 3, 1}, 2, "Ford", "Борг"}, Line{"Олена", {2028, 2, 1}, 3, "", "Борг"},
          Line{"Олена", {2028, 2, 2}, 4, "", "Оплачено"}})
      Execute(t.db(),
              "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZSOSTJANIE, ZDATE, NUMZAKAZ, ZAUTO, "
              "PSUMMA, DOLG) values (:C, :P, 'Прийняте', :D, :N, :A, 10, 0)",
              {QString::fromUtf8(l.client), QString::fromUtf8(l.payment), l.date, qint64(l.number),
               QString::fromUtf8(l.car)});
    // The filter matches the inserted order state and year 2028; the sort is fixed to date because
    // the numbers read are sorted as text at the end, so only which numbers come back, with
    // repeats, is compared.
    MonthFilter f;
    f.client = client;
    f.car = car;
    f.orderState = "Прийняте";
    f.paymentState = payment;
    f.monthIndex = month;
    f.year = 2028;
    f.sort = SortKind::Date;
    QStringList read;
    for (const JournalRow& row : ReadList(MonthStatement(f, list))) read << row[kNumber];
    read.sort();
    QCOMPARE(read, numbers);
  }

  void mailLine() {
    // The line is name, brand and code separated by spaces, then " - ", the count and "шт.".
    QCOMPARE(MailLine("Фільтр", "Bosch", "A1", "2"), QString("Фільтр Bosch A1 - 2 шт."));
  }

  // Only exact matches count: "A" at index 3 is left out, unlike the case-blind sort comparisons.
  void keepEqual() { QCOMPARE(KeepEqual({"a", "b", "a", "A"}, "a"), (QList<int>{0, 2})); }

  // The date column is parsed as dd.MM.yyyy; payment state comes from column 5 and order state
  // from column 6, while sum, debt and currency play no part in the identity.
  void rowIdentity() {
    const orders::OrderIdentity id =
        RowIdentity({"07.03.2026", "Іван", "150", "0", "Грн.", "Борг", "Прийняте", "12"});
    QCOMPARE(id.date, QDate(2026, 3, 7));
    QCOMPARE(id.client, QString("Іван"));
    QCOMPARE(id.orderState, QString("Прийняте"));
    QCOMPARE(id.paymentState, QString("Борг"));
    QCOMPARE(id.number, QString("12"));
  }
};

ORVELA_TEST_MAIN(JournalQueriesTest)
#include "test_journal_queries.moc"
