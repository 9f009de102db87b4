// The price lists' windows over a real embedded database: a supplier's list
// imported from a file through the columns window, a failed or cancelled
// import keeping the old list, the search while typing with the cheapest offer
// first and old lists marked, an offer's cells in the order's currency by the
// markup and rounding, and the price rules typed and kept.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Connection.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "prices/PriceColumnsWindow.h"
#include "prices/PriceListsWindow.h"
#include "prices/PriceRulesWindow.h"
#include "prices/PriceSearchWindow.h"
#include "prices/PriceStore.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"
#include "widgets/Dialogs.h"
#include "widgets/ReportList.h"

namespace {

// The ten given here matches the ten values Fixture passes for each supplier it adds.
const QString kAddSupplier = ProcedureCall("PROCPOSTAVKA", 10);

// Rows handed to the import as a sheet would give them.
class RowsSheet : public prices::SheetReader {
 public:
  explicit RowsSheet(QList<QStringList> rows) : rows_(std::move(rows)) {}
  // Hands out the rows in their order, numbering them from 1, and answers false once every row has
  // been given.
  bool Next(prices::SheetRow& row) override {
    if (next_ >= rows_.size()) return false;
    row.number = int(next_) + 1;
    row.cells = rows_[next_++];
    return true;
  }
  // Done counts the rows handed out so far and Total counts all of them, so after two of three
  // rows the import sees 2 of 3.
  qint64 Done() const override { return next_; }
  qint64 Total() const override { return rows_.size(); }

 private:
  QList<QStringList> rows_;
  qsizetype next_ = 0;
};

// Truncate makes a second write to the same path replace the file whole.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Each test gets a fresh folder and database, a fixed clock, and three suppliers whose IDs are
// kept by name in ids.
struct Fixture {
  TestFolder folder;
  // t is built from folder's path, which works only because folder is declared above it and
  // members are built in declaration order.
  TestDatabase t{folder.path()};
  QHash<QString, int> ids;

  Fixture() {
    // The fixed clock makes import dates and the stale mark predictable, and searchWhileTyping
    // dates one list ten days back from it.
    fake::SetNow(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
    for (const char* name : {"Омега", "Автотехнік", "Інтеркарс"}) {
      Execute(t.db(), kAddSupplier,
              {QString::fromUtf8(name), " ", " ", " ", " ", " ", " ", " ", 0.0, " "});
      // The highest ID read straight after the insert is taken as the new supplier's.
      ids.insert(QString::fromUtf8(name),
                 Rows(t.db().IBQuery1, "select max(ID) from POSTAVKA")[0][0].toInt());
    }
    // AccessLevel is global, so each test starts as administrator, and the destructor puts that
    // back after supplierMarkup lowers it to user.
    AccessLevel = Access::Administrator;
  }
  ~Fixture() { AccessLevel = Access::Administrator; }

  // Code, maker, name, price, currency.
  void Import(const QString& supplier, const QList<QStringList>& rows, const QDateTime& when) {
    // Columns are 0-based here, while the columns window's combos count from 1 and keep 0 for
    // none, as importThroughTheWindow checks.
    prices::ColumnMap map;
    map.code = 0;
    map.brand = 1;
    map.name = 2;
    map.price = 3;
    map.currency = 4;
    // The rows given here carry no heading, so data starts at the first of them, which RowsSheet
    // numbers 1.
    map.firstRow = 1;
    RowsSheet sheet(rows);
    // The progress callback answers true on every call, and "list.xlsx" is the file name kept with
    // the list.
    prices::ImportPriceList(ids.value(supplier), sheet, map, "list.xlsx", when,
                            [](qint64, qint64) { return true; });
  }
  // Saves a USD rate, the shop markup and the rounding in one transaction, so search windows built
  // afterwards price offers by them; the stale days keep PriceRules' own value.
  void Rates(double usd, double markup, prices::Rounding rounding = prices::Rounding::Kopecks) {
    prices::PriceRules rules;
    rules.rates.insert("USD", usd);
    rules.markupPercent = markup;
    rules.rounding = rounding;
    QString error;
    QVERIFY2(RunInTransaction([&](DbQuery& q) { prices::SavePriceRules(q, rules); }, &error),
             qPrintable(error));
  }
};

}  // namespace

class PriceWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  // What an offer writes into an order line: the purchase price in the
  // order's currency, the sale price by the supplier's or the shop's markup,
  // rounded as set.
  void offerCells_data() {
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("offerCurrency");
    QTest::addColumn<QString>("orderCurrency");
    QTest::addColumn<double>("markup");
    QTest::addColumn<double>("supplierMarkup");  // negative: none of its own
    QTest::addColumn<bool>("hryvnias");
    QTest::addColumn<QString>("purchase");  // "" when it cannot be priced
    QTest::addColumn<QString>("sale");
    const QString nbsp = QString(QChar(0x00A0));
    // Shop markup only: 100 × 1,25 = 125,00; "грн", "UAH" and "Грн." in these rows are all read as
    // hryvnias.
    QTest::newRow("hryvnias, shop markup") << 100.0 << "грн" << "Грн." << 25.0 << -1.0 << false
                                           << "100,00" << "125,00";
    // The supplier's 10 replaces the shop's 25: 100 × 1,10 = 110,00.
    QTest::newRow("supplier's own markup wins") << 100.0 << "UAH" << "Грн." << 25.0 << 10.0
                                                << false << "100,00" << "110,00";
    // Zero counts as the supplier's own markup, not as none, so the sale stays 80,00 rather than
    // 100,00.
    QTest::newRow("supplier's markup of zero") << 80.0 << "Грн." << "Грн." << 25.0 << 0.0 << false
                                               << "80,00" << "80,00";
    // 10,05 × 1,15 = 11,5575, which rounds up to 11,56.
    QTest::newRow("kopecks rounded half up") << 10.05 << "Грн." << "Грн." << 15.0 << -1.0 << false
                                             << "10,05" << "11,56";
    // Rounding touches only the sale: 99,99 × 1,25 = 124,9875 becomes 125,00 while the purchase
    // keeps its kopecks.
    QTest::newRow("whole hryvnias") << 99.99 << "Грн." << "Грн." << 25.0 << -1.0 << true
                                    << "99,99" << "125,00";
    // 10,4 × 1,10 = 11,44 goes down to 11,00.
    QTest::newRow("whole hryvnias down") << 10.4 << "Грн." << "Грн." << 10.0 << -1.0 << true
                                         << "10,40" << "11,00";
    // With USD at 41,5 from offerCells: 40 × 41,5 = 1 660,00, then × 1,25 = 2 075,00, thousands
    // parted by a no-break space.
    QTest::newRow("dollars into hryvnias") << 40.0 << "USD" << "Грн." << 25.0 << -1.0 << false
                                           << "1" + nbsp + "660,00" << "2" + nbsp + "075,00";
    // The same currency in another letter case means no conversion: 40 × 1,20 = 48,00.
    QTest::newRow("dollars in a dollar order") << 40.0 << "usd" << "USD" << 20.0 << -1.0 << false
                                               << "40,00" << "48,00";
    // Converted through hryvnias: 10 × 45 / 41,5 = 10,843…, shown as 10,84, and 10,843… × 1,20
    // gives 13,01.
    QTest::newRow("euros into dollars") << 10.0 << "EUR" << "USD" << 20.0 << -1.0 << false
                                        << "10,84" << "13,01";
    // With no markup both cells show the price rounded to two places.
    QTest::newRow("four decimals of a price") << 12.3456 << "Грн." << "Грн." << 0.0 << -1.0
                                              << false << "12,35" << "12,35";
    // In the unpriced rows the sale column holds the currency that the reason must name between
    // «».
    QTest::newRow("no rate of the offer's currency") << 10.0 << "PLN" << "Грн." << 25.0 << -1.0
                                                     << false << "" << "PLN";
    QTest::newRow("no rate of the order's currency") << 10.0 << "Грн." << "CHF" << 25.0 << -1.0
                                                     << false << "" << "CHF";
  }
  void offerCells() {
    QFETCH(double, price);
    QFETCH(QString, offerCurrency);
    QFETCH(QString, orderCurrency);
    QFETCH(double, markup);
    QFETCH(double, supplierMarkup);
    QFETCH(bool, hryvnias);
    QFETCH(QString, purchase);
    QFETCH(QString, sale);
    prices::PriceRules rules;
    rules.rates.insert("USD", 41.5);
    rules.rates.insert("EUR", 45.0);
    rules.markupPercent = markup;
    rules.rounding = hryvnias ? prices::Rounding::Hryvnias : prices::Rounding::Kopecks;
    prices::Offer offer;
    offer.code = "0 986 452 041";
    offer.name = "Фільтр масляний";
    offer.brand = "Bosch";
    offer.supplier = "Омега";
    offer.price = price;
    offer.currency = offerCurrency;
    if (supplierMarkup >= 0) offer.supplierMarkup = supplierMarkup;
    ChosenOffer cells;
    QString why;
    // OfferCells is called on the class with no window or database: it fills cells and answers
    // true, or answers false with the reason in why.
    const bool priced = TFormPriceSearch::OfferCells(offer, rules, orderCurrency, &cells, &why);
    if (purchase.isEmpty()) {
      QVERIFY(!priced);
      QVERIFY2(why.contains("«" + sale + "»"), qPrintable(why));
      return;
    }
    QVERIFY2(priced, qPrintable(why));
    QCOMPARE(cells.purchasePrice, purchase);
    QCOMPARE(cells.salePrice, sale);
    QCOMPARE(cells.code, QString("0 986 452 041"));
    QCOMPARE(cells.supplier, QString("Омега"));
    QCOMPARE(cells.brand, QString("Bosch"));
  }

  // Typing a code in another spelling lists every supplier's offer, the
  // cheapest (by the rates) first, an old list marked; Enter chooses the
  // offer under the cursor.
  void searchWhileTyping() {
    Fixture f;
    // USD at 40 and a 20% markup: the dollar offer comes to 400,00, and the offer chosen at the
    // end sells at 390,50 × 1,20 = 468,60.
    f.Rates(40.0, 20.0);
    const QDateTime now = Now();
    // The same code is written four ways across the suppliers; 0986452099 differs in its digits
    // and W712/75 is another part, so the code search finds three offers.
    f.Import("Омега", {{"0 986 452 041", "Bosch", "Фільтр масляний", "420", "грн"},
                       {"0986452099", "Bosch", "Фільтр повітряний", "300", "грн"}},
             now);
    // Imported ten days before the others, so this is the list marked as stale.
    f.Import("Автотехнік", {{"0986-452-041", "BOSCH", "Фільтр оливи", "10", "USD"}},
             now.addDays(-10));
    f.Import("Інтеркарс", {{"0986.452/041", "Bosch", "Фільтр масляний", "390,50", "UAH"},
                           {"W712/75", "MANN", "Фільтр масляний", "250", "UAH"}},
             now);

    TFormPriceSearch search;
    bool ran = false;
    ChosenOffer chosen;
    // WhenOpens is set before PickOffer because PickOffer keeps the window open while the callback
    // drives it; ran shows the callback did run.
    WhenOpens(
        search,
        [&] {
          auto* box = Find<QLineEdit>(search, "Edit1");
          auto* list = Find<QTreeWidget>(search, "ListView1");
          QCOMPARE(RowCount(list), 0);
          // Typed one key at a time as a user would; the list is then awaited with QTRY_COMPARE
          // rather than read at once.
          QTest::keyClicks(box, "0986 452 04");
          QTRY_COMPARE(RowCount(list), 3);
          // Cheapest first by the rates: 390,50, then 10 USD × 40 = 400,00, then 420,00; column 9
          // holds the supplier.
          QCOMPARE(ListTexts(list, 9), QStringList({"Інтеркарс", "Автотехнік", "Омега"}));
          // Column 5 shows prices in hryvnias, the dollar offer already converted.
          QCOMPARE(RowText(list, 0, 5), QString("390,50"));
          QCOMPARE(RowText(list, 1, 5), QString("400,00"));
          // Column 8 marks only the list imported ten days back.
          QVERIFY(RowText(list, 1, 8).contains("застарів"));
          QVERIFY(!RowText(list, 0, 8).contains("застарів"));
          QCOMPARE(Find<QLabel>(search, "Label1")->text(), QString("Пропозицій: 3"));
          // A word of the name, in other letters.
          QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
          // Capitals still match the lower-case name; "Фільтр оливи" lacks the word and drops out,
          // leaving 250, 390,50 and 420 in price order.
          TypeText(box, "МАСЛЯН");
          QTRY_COMPARE(ListTexts(list, 0),
                       QStringList({"W712/75", "0986.452/041", "0 986 452 041"}));
          // Down into the list, to the second offer, Enter chooses it.
          QTest::keyClick(box, Qt::Key_Down);
          QTest::keyClick(list, Qt::Key_Down);
          QTest::keyClick(list, Qt::Key_Return);
        },
        &ran);
    // An empty starting text leaves the list empty, as checked first; "Грн." is the order's
    // currency the chosen cells are priced in.
    QVERIFY(search.PickOffer("", "Грн.", &chosen));
    QVERIFY(ran);
    QCOMPARE(chosen.code, QString("0986.452/041"));
    QCOMPARE(chosen.supplier, QString("Інтеркарс"));
    QCOMPARE(chosen.purchasePrice, QString("390,50"));
    QCOMPARE(chosen.salePrice, QString("468,60"));
  }

  // A text found nowhere says so; Enter on it chooses nothing and the window
  // stays; closing it picks nothing.
  void searchFindsNothing() {
    Fixture f;
    // The single offer's code begins with the text PickOffer is given below.
    f.Import("Омега", {{"OC90", "Knecht", "Фільтр", "100", "грн"}}, Now());
    TFormPriceSearch search;
    ChosenOffer chosen;
    WhenOpens(search, [&] {
      auto* box = Find<QLineEdit>(search, "Edit1");
      // PickOffer's text arrives in the box and is searched straight away.
      QCOMPARE(box->text(), QString("OC9"));
      QTRY_COMPARE(RowCount(Find<QTreeWidget>(search, "ListView1")), 1);
      // Appended to "OC9", giving "OC99ZZ".
      QTest::keyClicks(box, "9ZZ");
      QTest::keyClick(box, Qt::Key_Return);
      // Checked at once, not with QTRY, so Enter has to run the search itself.
      QCOMPARE(RowCount(Find<QTreeWidget>(search, "ListView1")), 0);
      QCOMPARE(Find<QLabel>(search, "Label1")->text(), QString("Нічого не знайдено"));
      // A second Enter on the empty list must choose nothing and leave the window open.
      QTest::keyClick(box, Qt::Key_Return);
      QVERIFY(search.isVisible());
      Find<QPushButton>(search, "Button2")->click();
    });
    // Closing through Button2 makes PickOffer answer false, and no message box was shown either.
    QVERIFY(!search.PickOffer("OC9", "Грн.", &chosen));
    QVERIFY(ShownTexts().isEmpty());
  }

  // The whole import as a clerk does it: the supplier, the file, the columns
  // found from the headings, the summary; then a damaged file and a
  // cancelled choice leave the list as it was.
  void importThroughTheWindow() {
    Fixture f;
    const QString csv = f.folder.file("omega.csv");
    // The leading bytes are the UTF-8 byte order mark; of the four data rows the second lacks a
    // code and the third's price carries text, leaving two to import.
    WriteFile(csv,
              "\xEF\xBB\xBF"
              "Артикул;Бренд;Найменування;Ціна, грн;Наявність\r\n"
              "0 986 452 041;Bosch;Фільтр масляний;420,50;>10\r\n"
              ";Bosch;Без коду;100;1\r\n"
              "W712/75;MANN;Фільтр масляний;12,5 грн;3\r\n"
              "OC90;Knecht;Фільтр оливи;199;0\r\n");
    TFormPriceLists lists;
    lists.Prepare();
    auto* list = Find<QTreeWidget>(lists, "ListView1");
    QVERIFY(SelectRow(list, 0, "Омега"));
    // The file dialog is answered in advance with this path.
    fake::QueueFileName(csv);
    bool mapped = false;
    WhenOpens(
        *lists.ColumnsWindow(),
        [&] {
          TFormPriceColumns& w = *lists.ColumnsWindow();
          QCOMPARE(Find<QComboBox>(w, "ComboSeparator")->currentText(), QString(";"));
          QCOMPARE(Find<QComboBox>(w, "ComboEncoding")->currentText(), QString("UTF-8"));
          // Combo index n stands for the nth column and 0 for none, so no column is taken for the
          // currency.
          QCOMPARE(Find<QComboBox>(w, "ComboCode")->currentIndex(), 1);
          QCOMPARE(Find<QComboBox>(w, "ComboBrand")->currentIndex(), 2);
          QCOMPARE(Find<QComboBox>(w, "ComboName")->currentIndex(), 3);
          QCOMPARE(Find<QComboBox>(w, "ComboPrice")->currentIndex(), 4);
          QCOMPARE(Find<QComboBox>(w, "ComboStock")->currentIndex(), 5);
          QCOMPARE(Find<QComboBox>(w, "ComboCurrency")->currentIndex(), 0);
          // Row 2 is the first one under the headings.
          QCOMPARE(Find<QSpinBox>(w, "SpinFirstRow")->value(), 2);
          // The preview grid counts from 0: row 1, column 2 is the first item's name.
          QCOMPARE(GridText(Find<QTableWidget>(w, "PreviewGrid"), 1, 2), QString("Фільтр масляний"));
          Find<QPushButton>(w, "Button1")->click();
        },
        &mapped);
    Find<QToolButton>(lists, "SpeedButton1")->click();
    QVERIFY(mapped);
    QStringList shown = ShownTexts();
    QCOMPARE(shown.size(), 1);
    // Two rows imported and two skipped, with each reason counted.
    QVERIFY2(shown[0].startsWith("Імпортовано 2 позиції, пропущено 2: без коду 1, ціна не читається 1"),
             qPrintable(shown[0]));
    QVERIFY(SelectRow(list, 0, "Омега"));
    QTreeWidgetItem* row = SelectedRow(list);
    // Column 1 begins with the fixed clock's day, column 2 is the item count and column 3 the file
    // name.
    QCOMPARE(row->text(1).left(10), QString("10.12.2026"));
    QCOMPARE(row->text(2), QString("2"));
    QCOMPARE(row->text(3), QString("omega.csv"));

    // A damaged workbook: the error says the old list stayed, and it did.
    const QString broken = f.folder.file("broken.xlsx");
    // It begins with the zip signature that an xlsx file has and goes on with filler, so reading
    // it as a workbook fails.
    WriteFile(broken, QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x'));
    QVERIFY(SelectRow(list, 0, "Омега"));
    fake::QueueFileName(broken);
    Find<QToolButton>(lists, "SpeedButton1")->click();
    shown = ShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains("broken.xlsx"), qPrintable(shown[0]));
    // Омега still has two rows, so the failed import left the earlier list.
    QCOMPARE(prices::ReadSupplierPrices(f.t.db().IBQuery1, f.ids["Омега"])->rows, 2);
    f.t.db().IBQuery1.Close();

    // The remembered columns come back; "Скасувати" imports nothing.
    QVERIFY(SelectRow(list, 0, "Омега"));
    fake::QueueFileName(csv);
    WhenOpens(*lists.ColumnsWindow(), [&] {
      // The stock column chosen before is offered again.
      QCOMPARE(Find<QComboBox>(*lists.ColumnsWindow(), "ComboStock")->currentIndex(), 5);
      // Button2 cancels, so nothing is imported and no summary shows.
      Find<QPushButton>(*lists.ColumnsWindow(), "Button2")->click();
    });
    Find<QToolButton>(lists, "SpeedButton1")->click();
    QVERIFY(ShownTexts().isEmpty());

    // Without a supplier chosen nothing is asked.
    list->clearSelection();
    // clearSelection leaves the current item in place, so it is cleared too; the button then only
    // warns.
    list->setCurrentItem(nullptr);
    Find<QToolButton>(lists, "SpeedButton1")->click();
    QCOMPARE(ShownTexts(), QStringList({"Оберіть постачальника з переліку!"}));
  }

  // Columns without a code, name or price are refused before anything is read.
  void columnsNeedCodeNameAndPrice() {
    Fixture f;
    const QString csv = f.folder.file("plain.csv");
    // Headings a, b and c match no column, so none is chosen, and the separator is found as ','.
    WriteFile(csv, "a,b,c\n1,2,3\n");
    TFormPriceColumns w;
    // No remembered columns, and "Грн." as the only currency to offer for the list.
    w.Prepare(csv, std::nullopt, {"Грн."});
    QCOMPARE(Find<QComboBox>(w, "ComboSeparator")->currentText(), QString(","));
    // Refused while the code, name or price column is unset.
    QVERIFY(!w.ImportClicked());
    QCOMPARE(ShownTexts(), QStringList({"Вкажіть стовпці коду, найменування і ціни!"}));
    Pick(Find<QComboBox>(w, "ComboCode"), "A: a");
    Pick(Find<QComboBox>(w, "ComboName"), "B: b");
    Pick(Find<QComboBox>(w, "ComboPrice"), "C: c");
    QVERIFY(w.ImportClicked());
    // Combo choices come back 0-based, so "A: a" gives column 0; with no currency column the
    // list's currency is the one handed to Prepare.
    const prices::ColumnMap map = w.Columns();
    QCOMPARE(map.code, 0);
    QCOMPARE(map.name, 1);
    QCOMPARE(map.price, 2);
    QCOMPARE(map.listCurrency, QString("Грн."));
  }

  // The rules as typed are kept for every workstation; a rate without a
  // currency is refused.
  void rulesTypedAndKept() {
    Fixture f;
    // PROCVALUTA adds the currencies; the rates grid shows USD in its first row, not the hryvnia
    // added before it.
    Execute(f.t.db(), "execute procedure PROCVALUTA(-1,:a,:b,:c)", {"Грн.", "Гривня", "Україна"});
    Execute(f.t.db(), "execute procedure PROCVALUTA(-1,:a,:b,:c)", {"USD", "Долар", "США"});
    TFormPriceRules rules;
    rules.Prepare();
    rules.show();
    // The window must be active for focus changes and key clicks to reach its widgets.
    QApplication::setActiveWindow(&rules);
    QVERIFY(QTest::qWaitForWindowActive(&rules));
    auto* markup = Find<QLineEdit>(rules, "Edit1");
    markup->setFocus();
    QTest::keyClick(markup, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(markup, "17,5");
    // "до гривень" is the rounding read back below as Hryvnias.
    Pick(Find<QComboBox>(rules, "ComboBox1"), "до гривень");
    auto* days = Find<QSpinBox>(rules, "SpinBox1");
    days->setFocus();
    QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(days, "3");
    auto* rates = Find<QTableWidget>(rules, "StringGrid1");
    QCOMPARE(GridText(rates, 0, 0), QString("USD"));
    rates->setFocus();
    rates->setCurrentCell(0, 1);
    TypeText(rates, "41,25");
    // Return commits the cell's editor; QTRY then waits until focus is back on the grid, which
    // means the editor has closed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), rates);
    // A rate without its currency.
    rates->setCurrentCell(2, 1);
    TypeText(rates, "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), rates);
    QVERIFY(!rules.SaveClicked());
    QCOMPARE(ShownTexts(), QStringList({"Рядок 3: вкажіть валюту і курс більше нуля!"}));
    rates->setCurrentCell(2, 0);
    TypeText(rates, "EUR");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), rates);
    // With EUR in that row the save goes through; any message shown is given as the failure text.
    QVERIFY2(rules.SaveClicked(), qPrintable(ShownTexts().join("|")));

    // Read back from the database, not from the window.
    const prices::PriceRules kept = prices::ReadPriceRules(f.t.db().IBQuery1);
    f.t.db().IBQuery1.Close();
    QCOMPARE(kept.markupPercent, 17.5);
    QCOMPARE(kept.rounding, prices::Rounding::Hryvnias);
    QCOMPARE(kept.staleDays, 3);
    QCOMPARE(kept.rates.value("USD"), 41.25);
    QCOMPARE(kept.rates.value("EUR"), 5.0);
    // Shown again as kept.
    rules.Prepare();
    // Prepare reads the rules again and shows the markup with two decimals.
    QCOMPARE(markup->text(), QString("17,50"));
    QCOMPARE(GridText(rates, 0, 1), QString("41,25"));
  }

  // The supplier's own markup, typed in the lists window; empty gives it
  // back to the shop's. The user level may not change it.
  void supplierMarkup() {
    Fixture f;
    TFormPriceLists lists;
    lists.Prepare();
    auto* list = Find<QTreeWidget>(lists, "ListView1");
    auto* markup = Find<QLineEdit>(lists, "Edit1");
    QVERIFY(SelectRow(list, 0, "Автотехнік"));
    markup->setFocus();
    // Typed with a comma for the decimals, as the other fields take it.
    QTest::keyClicks(markup, "12,5");
    // Button1 saves the markup of the selected supplier.
    Find<QPushButton>(lists, "Button1")->click();
    QVERIFY(SelectRow(list, 0, "Автотехнік"));
    // Column 4 shows the markup with two decimals.
    QCOMPARE(SelectedRow(list)->text(4), QString("12,50"));
    QCOMPARE(*prices::ReadSupplierPrices(f.t.db().IBQuery1, f.ids["Автотехнік"])->markupPercent,
             12.5);
    f.t.db().IBQuery1.Close();
    QCOMPARE(markup->text(), QString("12,50"));
    QTest::keyClick(markup, Qt::Key_A, Qt::ControlModifier);
    // An empty field is saved as no markup, so the shop's applies again.
    QTest::keyClick(markup, Qt::Key_Delete);
    Find<QPushButton>(lists, "Button1")->click();
    QVERIFY(!prices::ReadSupplierPrices(f.t.db().IBQuery1, f.ids["Автотехнік"])->markupPercent);
    f.t.db().IBQuery1.Close();

    AccessLevel = Access::User;
    // Prepare again so the lower level takes effect: the markup field and SpeedButton3 are off
    // while the import button stays on.
    lists.Prepare();
    QVERIFY(!markup->isEnabled());
    QVERIFY(!Find<QToolButton>(lists, "SpeedButton3")->isEnabled());
    QVERIFY(Find<QToolButton>(lists, "SpeedButton1")->isEnabled());
  }
};

ORVELA_TEST_MAIN(PriceWindowsTest)
#include "test_price_windows.moc"
