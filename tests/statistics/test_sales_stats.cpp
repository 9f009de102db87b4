// The sales statistics against a real database: its statements, currencies
// and sorts directly, and the window through its controls.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHorizontalBarSeries>
#include <QJsonArray>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/Seams.h"
#include "statistics/SalesStats.h"
#include "statistics/SalesWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

using namespace statistics;

namespace {

// One row for the ZAKAZLIST table; count, sale and purchase are signed, so a returned line carries
// negatives for all three.
struct Line {
  const char* currency;  // nullptr: none at all
  QDate date;
  const char* name;
  const char* brand;
  const char* code;
  double count;
  // The sale sum of the whole line, not a unit price: the expected sums in the tests add these
  // values directly, e.g. 1000 + 9000 = 10000 for the Bosch filter.
  double sale;
  double purchase;
  const char* supplier;
  const char* client;
};

// Hryvnia lines whose names, makers, suppliers and clients start with the
// letters that code order misplaces (Є, І, Ї before А, Ґ after Я), counts of
// 9, 10 and 100, and a returned line that takes its goods below zero; then
// lines of other currencies and of none, which the hryvnia views never show.
const Line kLines[] = {
    {"грн",
     {2016, 5, 4},
     "Фільтр масляний",
     "Bosch",
     "F026",
     10,
     1000,
     800,
     "Автотехнікс",
     "Ярема Остап"},
    {"грн",
     {2025, 2, 1},
     "Фільтр масляний",
     "Bosch",
     "F026",
     90,
     9000,
     7000,
     "Автотехнікс",
     "Ярема Остап"},
    {"грн",
     {2025, 3, 1},
     "Фільтр масляний",
     "Mann",
     "W712",
     9,
     990,
     700,
     "Їжак-Авто",
     "Єременко Іван"},
    {"грн",
     {2025, 3, 2},
     "Єврошайба",
     "Febi",
     "E1",
     10,
     50,
     40,
     "Ґалицькі запчастини",
     "Іваненко Петро"},
    {"грн",
     {2025, 3, 3},
     "Амортизатор",
     "Kayaba",
     "K1",
     1,
     2500,
     2000,
     "Автотехнікс",
     "ґаражний кооператив"},
    {"грн", {2025, 3, 4}, "Ізолента", "3M", "I1", 2, 100, 60, "Ізі Парт", "Андрієнко Олег"},
    {"грн", {2025, 3, 5}, "Ізолента", "3M", "I1", -12, -600, -360, "Ізі Парт", "Андрієнко Олег"},
    {"грн", {2025, 3, 6}, "Ґрунтовка", "Motip", "G1", 3, 300, 350, "Їжак-Авто", "Єременко Іван"},
    {"грн",
     {2026, 1, 10},
     "Їздовий датчик",
     "Bosch",
     "D1",
     4,
     4000,
     3000,
     "Автотехнікс",
     "Іваненко Петро"},
    {"USD",
     {2025, 3, 1},
     "Фільтр масляний",
     "Bosch",
     "F026",
     1,
     30,
     20,
     "Автотехнікс",
     "Ярема Остап"},
    {"EUR",
     {2024, 6, 1},
     "Амортизатор",
     "Sachs",
     "S1",
     2,
     150,
     100,
     "Автотехнікс",
     "Андрієнко Олег"},
    {nullptr, {2024, 7, 1}, "Свічка", "NGK", "N1", 4, 40, 30, "Автотехнікс", "Андрієнко Олег"},
    {"", {2024, 7, 2}, "Свічка", "NGK", "N1", 4, 40, 30, "Автотехнікс", "Андрієнко Олег"},
};

// Inserts every line with status 'Оплачено' and order number 1, and stores sale minus purchase as
// SUMPRIB (1000 − 800 = 200 for the first line). A null currency binds an empty DbValue while ""
// binds an empty string, so both kinds of "no currency" exist in the table.
void AddLines(DataModule& db) {
  for (const Line& l : kLines)
    Execute(db,
            "insert into ZAKAZLIST (EDOPLATI, ZDATE, ZNAMES, ZBRAND, ZCODE, COUNTS, PSUMMA, "
            "ZSUMMA, SUMPRIB, ZPOSTAVKA, CLIENT, OSOSTJANIE, NUMZAKAZ) "
            "values (:C, :D, :N, :B, :K, :Q, :P, :Z, :R, :S, :L, 'Оплачено', 1)",
            {l.currency ? DbValue(QString::fromUtf8(l.currency)) : DbValue(), l.date,
             QString::fromUtf8(l.name), QString::fromUtf8(l.brand), QString::fromUtf8(l.code),
             l.count, l.sale, l.purchase, l.sale - l.purchase, QString::fromUtf8(l.supplier),
             QString::fromUtf8(l.client)});
  // PLN is listed and unused; EUR is used and not listed.
  for (const char* v : {"грн", "USD", "PLN"})
    Execute(db, "insert into VALUTA (VAL) values (:V)", {QString::fromUtf8(v)});
}

// Turns each row into its cells joined by '|', the same shape as the expected strings in the data
// tables and as ListLines gives for the window.
QStringList Joined(const QList<SalesRow>& rows) {
  QStringList out;
  for (const SalesRow& r : rows) out << r.cells.join(u'|');
  return out;
}

// value() yields an empty string for a row shorter than the column, so a short row shows up as a
// mismatch instead of an out-of-range access.
QStringList Column(const QList<SalesRow>& rows, int column) {
  QStringList out;
  for (const SalesRow& r : rows) out << r.cells.value(column);
  return out;
}

// Reads every top-level item of a list, cell by cell across all its columns, so window contents
// compare against the same strings as Joined.
QStringList ListLines(const QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
    out << cells.join(u'|');
  }
  return out;
}

// Used where every line must count regardless of date: the sorts expect lines dated from 2016 to
// 2026 alike.
const SalesPeriod kAllTime;

}  // namespace

// One database, filled once, serves every test; tests only read it, so their order does not
// matter.
class SalesStatsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  // Reset before folder_ in cleanupTestCase, so the database is closed before the folder whose
  // path it was opened in goes away.
  std::unique_ptr<TestDatabase> database_;

 private slots:
  void initTestCase() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
    AddLines(database_->db());
    // The fixed clock is 2026-03-10 10:00, the same day the empty USD period row ends on.
    fake::SetNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
  }
  void cleanupTestCase() {
    database_.reset();
    folder_.reset();
  }
  // Drains messages left by an earlier test, so each test's TakeMessages or ShownTexts check sees
  // only its own.
  void init() { fake::TakeMessages(); }

  void currenciesListedOrUsed() {
    // The union of VALUTA and the currencies used in lines: EUR comes only from a line, PLN only
    // from VALUTA. Null and empty currencies merge into one "" at the end, after the Latin and
    // Cyrillic names.
    QCOMPARE(LoadCurrencies(), (QStringList{"EUR", "PLN", "USD", "грн", ""}));
  }

  // View 0 is goods (name|maker|code|count|sale), 1 suppliers (name|count|sale|purchase), 2
  // clients (name|count|sale); an invalid QDate pair stands for all time.
  void viewsOfACurrency_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("lines");
    // Lines with the same name and maker add up: the Bosch filter gives 10 + 90 = 100 and 1000 +
    // 9000 = 10000, while the Mann one stays apart. Ізолента's 2 and −12 give −10 and 100 − 600 =
    // −500.
    QTest::newRow("goods, all time, Ukrainian order, a name with two makers")
        << 0 << "грн" << QDate() << QDate()
        << QStringList{"Амортизатор|Kayaba|K1|1|2500",   "Ґрунтовка|Motip|G1|3|300",
                       "Єврошайба|Febi|E1|10|50",        "Ізолента|3M|I1|-10|-500",
                       "Їздовий датчик|Bosch|D1|4|4000", "Фільтр масляний|Bosch|F026|100|10000",
                       "Фільтр масляний|Mann|W712|9|990"};
    // Both ends count: the Bosch line of 2025-02-01 and Єврошайба of 2025-03-02 are in, the 2016
    // and 2026 lines are out.
    QTest::newRow("goods within a period")
        << 0 << "грн" << QDate(2025, 2, 1) << QDate(2025, 3, 2)
        << QStringList{"Єврошайба|Febi|E1|10|50", "Фільтр масляний|Bosch|F026|90|9000",
                       "Фільтр масляний|Mann|W712|9|990"};
    // Автотехнікс sums four hryvnia lines: counts 10+90+1+4 = 105, sales 16500, purchases
    // 800+7000+2000+3000 = 12800. Ізі Парт nets 60 − 360 = −300 purchase after its return.
    QTest::newRow("suppliers, a supplier sold at a loss")
        << 1 << "грн" << QDate() << QDate()
        << QStringList{"Автотехнікс|105|16500|12800", "Ґалицькі запчастини|10|50|40",
                       "Ізі Парт|-10|-500|-300", "Їжак-Авто|12|1290|1050"};
    // Lower-case ґаражний sorts between А and Є as if capital; Іваненко sums 10 + 4 = 14 and 50 +
    // 4000 = 4050.
    QTest::newRow("clients") << 2 << "грн" << QDate() << QDate()
                             << QStringList{"Андрієнко Олег|-10|-500", "ґаражний кооператив|1|2500",
                                            "Єременко Іван|12|1290", "Іваненко Петро|14|4050",
                                            "Ярема Остап|100|10000"};
    QTest::newRow("a currency VALUTA lacks")
        << 0 << "EUR" << QDate() << QDate() << QStringList{"Амортизатор|Sachs|S1|2|150"};
    // An empty currency matches both the null and the empty line: 4 + 4 = 8 and 40 + 40 = 80.
    QTest::newRow("lines without a currency, null or empty")
        << 2 << "" << QDate() << QDate() << QStringList{"Андрієнко Олег|8|80"};
    // The only USD line is dated 2025-03-01, outside this 2026 range.
    QTest::newRow("a period without lines")
        << 1 << "USD" << QDate(2026, 1, 1) << QDate(2026, 3, 10) << QStringList{};
    QTest::newRow("a listed currency without lines")
        << 0 << "PLN" << QDate() << QDate() << QStringList{};
  }
  void viewsOfACurrency() {
    QFETCH(int, view);
    QFETCH(QString, currency);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, lines);
    // The data row's int becomes a SalesView and the two dates form the period.
    QCOMPARE(Joined(LoadSales(SalesView(view), currency, {first, last})), lines);
  }

  // For every view, with and without a period, the currency must be filtered in the where clause,
  // and no having clause may appear in any letter case.
  void statementsFilterInWhere() {
    for (int v = 0; v < kSalesViewCount; ++v)
      for (bool period : {false, true}) {
        const QString sql = SalesSql(SalesView(v), false, period);
        QVERIFY(sql.contains("where EDOPLATI = :Name_param1"));
        QVERIFY(!sql.contains("having", Qt::CaseInsensitive));
      }
  }

  // entry indexes SortEntriesOf(view), column is the cell whose text must come out in order; equal
  // keys (two Bosch, two filters) may tie.
  void sorts_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("goods by name")
        << 0 << 0 << 0
        << QStringList{"Амортизатор",    "Ґрунтовка",       "Єврошайба",      "Ізолента",
                       "Їздовий датчик", "Фільтр масляний", "Фільтр масляний"};
    QTest::newRow("goods by maker")
        << 0 << 1 << 1 << QStringList{"3M", "Bosch", "Bosch", "Febi", "Kayaba", "Mann", "Motip"};
    // A text sort would put 10 and 100 before 3 and 9; the expected order proves a numeric one.
    QTest::newRow("goods by quantity, 9 before 10 before 100, negatives first")
        << 0 << 2 << 3 << QStringList{"-10", "1", "3", "4", "9", "10", "100"};
    QTest::newRow("goods by sale sum")
        << 0 << 3 << 4 << QStringList{"-500", "50", "300", "990", "2500", "4000", "10000"};
    QTest::newRow("suppliers by name")
        << 1 << 0 << 0
        << QStringList{"Автотехнікс", "Ґалицькі запчастини", "Ізі Парт", "Їжак-Авто"};
    QTest::newRow("suppliers by quantity") << 1 << 1 << 1 << QStringList{"-10", "10", "12", "105"};
    QTest::newRow("suppliers by sale sum")
        << 1 << 2 << 2 << QStringList{"-500", "50", "1290", "16500"};
    QTest::newRow("suppliers by purchase sum")
        << 1 << 3 << 3 << QStringList{"-300", "40", "1050", "12800"};
    QTest::newRow("clients by name, letter case aside")
        << 2 << 0 << 0
        << QStringList{"Андрієнко Олег", "ґаражний кооператив", "Єременко Іван", "Іваненко Петро",
                       "Ярема Остап"};
    QTest::newRow("clients by quantity")
        << 2 << 1 << 1 << QStringList{"-10", "1", "12", "14", "100"};
    QTest::newRow("clients by sale sum")
        << 2 << 2 << 2 << QStringList{"-500", "1290", "2500", "4050", "10000"};
  }
  void sorts() {
    QFETCH(int, view);
    QFETCH(int, entry);
    QFETCH(int, column);
    QFETCH(QStringList, keys);
    QList<SalesRow> rows = LoadSales(SalesView(view), "грн", kAllTime);
    std::reverse(rows.begin(), rows.end());  // the sort owes nothing to the load's order
    // SortRows reorders the list in place; the rows are read straight after it.
    SortRows(rows, SortEntriesOf(SalesView(view))[entry]);
    QCOMPARE(Column(rows, column), keys);
  }

  // The three largest hryvnia goods by sale: 10000, 4000 and 2500, each labelled "name (maker)".
  void chartTopsBySale() {
    const QList<SalesRow> rows = LoadSales(SalesView::Goods, "грн", kAllTime);
    const QList<ChartBar> top = TopBySale(rows, SalesView::Goods, 3);
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0].label, QString("Фільтр масляний (Bosch)"));
    QCOMPARE(top[0].value, 10000.0);
    QCOMPARE(top[1].label, QString("Їздовий датчик (Bosch)"));
    QCOMPARE(top[2].value, 2500.0);
    QCOMPARE(TopBySale(rows, SalesView::Goods).size(), rows.size());  // fewer than 20
  }

  // The window, through its controls.
  void windowOpensOnTheGoodsOfTheFirstCurrency() {
    // All three currency boxes list the five entries of LoadCurrencies, so the first is EUR and
    // the goods list opens on EUR's single Sachs line; грн sits at index 3.
    TForm28 w;
    w.show();
    QCOMPARE(w.windowTitle(), QString("Статистика"));
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(1), QString("По постачальнику"));
    for (const char* box : {"ComboBox1", "ComboBox4", "ComboBox5"}) {
      auto* currency = Find<QComboBox>(w, box);
      QCOMPARE(currency->count(), 5);
      QCOMPARE(currency->currentText(), QString("EUR"));
      QCOMPARE(currency->itemText(3), QString("грн"));
    }
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QString("По найменуванню"));
    QCOMPARE(Find<QComboBox>(w, "PeriodBox")->currentText(), QString("За весь час"));
    auto* goods = Find<QTreeWidget>(w, "ListView1");
    QCOMPARE(ListLines(goods), QStringList{"Амортизатор|Sachs|S1|2|150"});
    QCOMPARE(goods->headerItem()->text(3), QString("Кільк."));
    // 260 is the name column's opening width.
    QCOMPARE(goods->columnWidth(0), 260);
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void windowLoadsSortsAndKeepsTheSortBox() {
    TForm28 w;
    w.show();
    auto* goods = Find<QTreeWidget>(w, "ListView1");
    Pick(Find<QComboBox>(w, "ComboBox1"), "грн");
    QCOMPARE(ListTexts(goods, 0).first(), QString("Амортизатор"));
    // The sort box reorders by sale sum (column 4), the same order the sorts test expects for
    // goods.
    Pick(Find<QComboBox>(w, "ComboBox2"), "По прод.сумі");
    QCOMPARE(ListTexts(goods, 4),
             (QStringList{"-500", "50", "300", "990", "2500", "4000", "10000"}));
    // Another currency: its lines in name order, the sort box as it was.
    Pick(Find<QComboBox>(w, "ComboBox1"), "USD");
    QCOMPARE(ListLines(goods), QStringList{"Фільтр масляний|Bosch|F026|1|30"});
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QString("По прод.сумі"));

    // The other tabs load when shown, the first keeps what it showed.
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    // The clients tab's currency is set before it is shown, so its first load reads hryvnia and
    // gets the five clients.
    Pick(Find<QComboBox>(w, "ComboBox5"), "грн");
    pages->setCurrentIndex(2);
    QCOMPARE(ListTexts(Find<QTreeWidget>(w, "ListView3")).size(), 5);
    pages->setCurrentIndex(1);
    // The suppliers tab was never set, so it loads on the first currency, EUR, whose one supplier
    // is Автотехнікс.
    QCOMPARE(ListTexts(Find<QTreeWidget>(w, "ListView2")), QStringList{"Автотехнікс"});  // EUR
    Pick(Find<QComboBox>(w, "ComboBox3"), "По кільк.");
    pages->setCurrentIndex(0);
    // Sorting the suppliers tab leaves the goods list untouched, still on USD.
    QCOMPARE(ListLines(goods), QStringList{"Фільтр масляний|Bosch|F026|1|30"});
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void windowPeriod() {
    TForm28 w;
    w.show();
    Pick(Find<QComboBox>(w, "ComboBox1"), "грн");
    // Seven goods rows for hryvnia over all time, as in the first data row.
    QCOMPARE(ListTexts(Find<QTreeWidget>(w, "ListView1")).size(), 7);
    auto* from = Find<QDateEdit>(w, "DateFrom");
    auto* to = Find<QDateEdit>(w, "DateTo");
    QVERIFY(!from->isEnabled());
    // The dates are set while the edits are disabled; picking "За період" then loads with them,
    // giving Єврошайба 50, Bosch 9000 and Mann 990 in name order.
    from->setDate(QDate(2025, 2, 1));
    to->setDate(QDate(2025, 3, 2));
    Pick(Find<QComboBox>(w, "PeriodBox"), "За період");
    QVERIFY(from->isEnabled());
    QCOMPARE(ListTexts(Find<QTreeWidget>(w, "ListView1"), 4), (QStringList{"50", "9000", "990"}));
    // The first tab reloads when it comes back after a change of period.
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    pages->setCurrentIndex(1);
    // The period changes while the goods tab is hidden, so the goods tab must reload on return;
    // seven rows show it did.
    Pick(Find<QComboBox>(w, "PeriodBox"), "За весь час");
    pages->setCurrentIndex(0);
    QCOMPARE(ListTexts(Find<QTreeWidget>(w, "ListView1")).size(), 7);
    // A range turned round is refused and loads nothing.
    from->setDate(QDate(2025, 4, 1));
    to->setDate(QDate(2025, 3, 1));
    Pick(Find<QComboBox>(w, "PeriodBox"), "За період");
    // The refusal names both dates in dd.MM.yyyy form.
    QCOMPARE(ShownTexts(),
             QStringList{"Початок періоду (01.04.2025) пізніше за його кінець (01.03.2025)"});
  }

  void windowChartShowsTheTopSales() {
    TForm28 w;
    w.show();
    Pick(Find<QComboBox>(w, "ComboBox1"), "грн");
    QChart* chart = Find<QChartView>(w, "Chart1")->chart();
    // One horizontal series with one bar per goods row, all seven, since fewer than the chart's
    // limit exist.
    QCOMPARE(chart->series().size(), 1);
    auto* series = qobject_cast<QHorizontalBarSeries*>(chart->series().first());
    QVERIFY(series);
    QBarSet* set = series->barSets().first();
    QCOMPARE(set->count(), 7);
    // The largest stands on top, that is last.
    QCOMPARE(set->at(6), 10000.0);
    // Bars run from the smallest sale, −500, at index 0 up to 10000 at index 6, and the category
    // axis follows the same order.
    QCOMPARE(set->at(0), -500.0);
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).first());
    QCOMPARE(axis->categories().last(), QString("Фільтр масляний (Bosch)"));
    // A view without lines has no bars.
    Pick(Find<QComboBox>(w, "ComboBox1"), "PLN");
    QVERIFY(Find<QChartView>(w, "Chart1")->chart()->series().isEmpty());
  }

  void windowExportsTheView() {
    if (!HaveXlsxReader()) QSKIP("no xlsx reader");
    // The cache location is pointed into the test folder before the export runs.
    qputenv("XDG_CACHE_HOME", folder_->path().toUtf8());
    TForm28 w;
    w.show();
    Pick(Find<QComboBox>(w, "ComboBox1"), "грн");
    Pick(Find<QComboBox>(w, "ComboBox2"), "По кількості");
    // Exporting shows no message and starts exactly one program, whose first argument is the
    // written workbook's path.
    Find<QToolButton>(w, "ExportButton")->click();
    QVERIFY(fake::TakeMessages().isEmpty());
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    const QJsonObject book = ReadXlsx(started[0].arguments.value(0));
    const QJsonObject cells = book["cells"].toObject();
    // Row 1 holds the title with currency and period, row 3 the headers, and rows 4 to 10 the
    // seven lines in the chosen quantity order: Ізолента's −10 first, the Bosch filter's 10000
    // sale last in E10.
    QCOMPARE(cells["A1"].toObject()["v"].toString(),
             QString("Статистика по товару, валюта: грн, за весь час"));
    QCOMPARE(cells["D3"].toObject()["v"].toString(), QString("Кільк."));
    QCOMPARE(cells["A4"].toObject()["v"].toString(), QString("Ізолента"));
    QCOMPARE(cells["D4"].toObject()["v"].toDouble(), -10.0);
    QCOMPARE(cells["E10"].toObject()["v"].toDouble(), 10000.0);
  }

  // At its opening size the window fits a 1280x800 screen and every tab shows
  // all its columns beside its scroll bar; the chart takes what is left.
  void everyColumnInViewAtOpeningSize() {
    // A loader in place of the database returns 80 rows for any view, cell text i*10+c and every
    // number i, enough to need a vertical scroll bar.
    TForm28 w(nullptr, [](SalesView view, const QString&, const SalesPeriod&) {
      QList<SalesRow> rows;
      const int columns = int(ColumnsOf(view).size());
      for (int i = 0; i < 80; ++i) {
        SalesRow row;
        for (int c = 0; c < columns; ++c) row.cells << QString::number(i * 10 + c);
        row.numbers = QList<double>(columns, i);
        rows << row;
      }
      return rows;
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.frameGeometry().width() <= 1280);
    QVERIFY(w.frameGeometry().height() <= 800);
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    const char* lists[] = {"ListView1", "ListView2", "ListView3"};
    for (int tab = 0; tab < 3; ++tab) {
      pages->setCurrentIndex(tab);
      auto* list = Find<QTreeWidget>(w, lists[tab]);
      QCOMPARE(list->topLevelItemCount(), 80);
      // Waits until the scroll bar has appeared, since it shows only after the list is laid out.
      QTRY_VERIFY(list->verticalScrollBar()->isVisible());
      for (int c = 0; c < list->columnCount(); ++c) {
        // Each column's right edge must lie within the viewport, the scroll bar excluded; a
        // failure names the column's header.
        QVERIFY2(list->header()->sectionViewportPosition(c) + list->header()->sectionSize(c) <=
                     list->viewport()->width(),
                 qPrintable(list->headerItem()->text(c)));
      }
      // The chart of each tab must stay narrower than that tab's list.
      QVERIFY(Find<QChartView>(w, qPrintable(QStringLiteral("Chart%1").arg(tab + 1)))->width() <
              list->width());
    }
  }

  // Each tab's "Калькулятор" works only while the desktop has a calculator.
  void calculatorButtonsFollowTheCalculator() {
    // With no calculator on the path every tab's button is disabled.
    const char* buttons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3"};
    TForm28 w;
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    w.show();
    for (int tab = 0; tab < 3; ++tab) {
      pages->setCurrentIndex(tab);
      QVERIFY(!Find<QToolButton>(w, buttons[tab])->isEnabled());
    }
    w.hide();
    // The window is hidden before the path changes and shown again before the buttons are checked
    // again.
    fake::SetProgramsOnPath({"galculator"});
    w.show();
    for (int tab = 0; tab < 3; ++tab) {
      pages->setCurrentIndex(tab);
      auto* button = Find<QToolButton>(w, buttons[tab]);
      QVERIFY(button->isEnabled());
      // Each click starts exactly one program, galculator.
      button->click();
      const auto started = fake::TakeStarted();
      QCOMPARE(started.size(), 1);
      QCOMPARE(started[0].program, QString("galculator"));
    }
    // Cleared so later tests see no calculator.
    fake::SetProgramsOnPath({});
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  // A load that the user cancels, or that fails, leaves the list empty with
  // a note; the next load works as before.
  void cancelledOrFailedLoadLeavesTheListEmpty() {
    bool slow = false, fail = false;
    // The loader throws when fail is set, and when slow is set first runs a four-way cross join of
    // the system table before loading normally.
    TForm28 w(nullptr, [&](SalesView view, const QString& currency, const SalesPeriod& period) {
      if (fail) throw DatabaseError("Збій читання");
      if (slow) {
        // A statement that runs for far longer than any test.
        DbQuery& q = Db().IBQuery1;
        q.Select("select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d");
        q.Close();
      }
      return LoadSales(view, currency, period);
    });
    w.show();
    auto* goods = Find<QTreeWidget>(w, "ListView1");
    auto* note = Find<QLabel>(w, "NoteLabel");
    // The opening load reads EUR's single goods line.
    QCOMPARE(goods->topLevelItemCount(), 1);

    slow = true;
    bool noted = false;
    // 600 ms into the slow load the note must mention Esc; then Esc is pressed on the list.
    QTimer::singleShot(600, &w, [&] {
      noted = note->text().contains("Esc");
      QTest::keyClick(goods, Qt::Key_Escape);
    });
    QElapsedTimer timer;
    timer.start();
    Pick(Find<QComboBox>(w, "ComboBox1"), "грн");
    // Returning well inside ten seconds shows that Esc stopped the statement instead of waiting it
    // out.
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY(noted);
    QCOMPARE(goods->topLevelItemCount(), 0);
    QCOMPARE(note->text(), QString("Завантаження скасовано"));
    // Cancelling empties the list but leaves the window open and shows no message.
    QVERIFY(w.isVisible());
    QVERIFY(fake::TakeMessages().isEmpty());

    slow = false;
    Pick(Find<QComboBox>(w, "ComboBox1"), "грн");
    // The next load works again and brings all seven hryvnia goods.
    QCOMPARE(goods->topLevelItemCount(), 7);

    fail = true;
    Pick(Find<QComboBox>(w, "ComboBox1"), "USD");
    QCOMPARE(goods->topLevelItemCount(), 0);
    QCOMPARE(note->text(), QString("Не вдалося завантажити статистику"));
    // A failure empties the list, sets its own note and shows the error's text as a message.
    QCOMPARE(ShownTexts(), QStringList{"Збій читання"});
  }
};

ORVELA_TEST_MAIN(SalesStatsTest)
#include "test_sales_stats.moc"
