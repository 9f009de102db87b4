// An order line filled from a supplier's offer, as the program wires the
// windows: the code typed in the order editor, F4 or the code column's "...",
// the offers of every supplier, the chosen one writing code, name, maker,
// supplier and both prices into the line with the totals following; and the
// suppliers directory showing each supplier's list beside it.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Connection.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "directories/SuppliersWindow.h"
#include "orders/OrderEditor.h"
#include "orders/OrderMath.h"
#include "prices/PriceSearchWindow.h"
#include "prices/PriceStore.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"
#include "widgets/Dialogs.h"

namespace {

class RowsSheet : public prices::SheetReader {
 public:
  explicit RowsSheet(QList<QStringList> rows) : rows_(std::move(rows)) {}
  bool Next(prices::SheetRow& row) override {
    if (next_ >= rows_.size()) return false;
    row.number = int(next_) + 1;
    row.cells = rows_[next_++];
    return true;
  }
  qint64 Done() const override { return next_; }
  qint64 Total() const override { return rows_.size(); }

 private:
  QList<QStringList> rows_;
  qsizetype next_ = 0;
};

class NoJournal : public JournalView {
 public:
  void ReloadAfterOrderEdit() override {}
};

struct Fixture {
  TestFolder folder;
  TestDatabase t{folder.path()};
  NoJournal journal;
  TForm3 editor{&journal};
  TFormPriceSearch search{&editor};
  QTableWidget* grid = Find<QTableWidget>(editor, "StringGrid1");

  Fixture() {
    fake::SetNow(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
    Execute(t.db(), "execute procedure PROCVALUTA(-1,:a,:b,:c)", {"Грн.", "Гривня", "Україна"});
    Execute(t.db(), "execute procedure PROCVALUTA(-1,:a,:b,:c)", {"USD", "Долар", "США"});
    AddSupplier("Омега", {{"0 986 452 041", "Bosch", "Фільтр масляний", "420", "грн"}});
    AddSupplier("Автотехнік", {{"0986-452-041", "BOSCH", "Фільтр оливи", "9,5", "USD"}});
    prices::PriceRules rules;
    rules.rates.insert("USD", 40.0);
    rules.markupPercent = 20;
    QString error;
    QVERIFY2(RunInTransaction([&](DbQuery& q) { prices::SavePriceRules(q, rules); }, &error),
             qPrintable(error));
    editor.SetOfferPicker(&search);
    editor.PrepareNew();
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
  }
  void AddSupplier(const QString& name, const QList<QStringList>& rows) {
    Execute(t.db(), ProcedureCall("PROCPOSTAVKA", 10),
            {name, " ", " ", " ", " ", " ", " ", " ", 0.0, " "});
    const int id = Rows(t.db().IBQuery1, "select max(ID) from POSTAVKA")[0][0].toInt();
    prices::ColumnMap map;
    map.code = 0;
    map.brand = 1;
    map.name = 2;
    map.price = 3;
    map.currency = 4;
    map.firstRow = 1;
    RowsSheet sheet(rows);
    prices::ImportPriceList(id, sheet, map, "list.csv", Now(), [](qint64, qint64) { return true; });
  }
  QStringList Line(int row) {
    QStringList cells;
    for (int c = 0; c < 12; ++c) cells << editor.CellText(row, c);
    return cells;
  }
};

}  // namespace

class OrderFromOfferTest : public QObject {
  Q_OBJECT
 private slots:
  // The code typed in its own spelling; F4 shows both suppliers' offers, the
  // cheapest first; Enter writes it into that line.
  void f4FillsTheCurrentLine() {
    Fixture f;
    f.grid->setCurrentCell(0, kColCode);
    f.grid->setFocus();
    TypeText(f.grid, "0986452041");
    bool ran = false;
    WhenOpens(
        f.search,
        [&] {
          auto* list = Find<QTreeWidget>(f.search, "ListView1");
          QCOMPARE(Find<QLineEdit>(f.search, "Edit1")->text(), QString("0986452041"));
          QCOMPARE(ListTexts(list, 9), QStringList({"Автотехнік", "Омега"}));
          QTest::keyClick(Find<QLineEdit>(f.search, "Edit1"), Qt::Key_Return);
        },
        &ran);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QVERIFY(ran);
    const QString nbsp = QString(QChar(0x00A0));
    QCOMPARE(f.Line(0), QStringList({"0986-452-041", "Фільтр оливи", "BOSCH", "", "1", "380,00",
                                     "456,00", "380,00", "456,00", "76,00", "Автотехнік", ""}));
    QCOMPARE(Find<QLabel>(f.editor, "Label7")->text(), QString("Сума продажу:456,00 Грн."));
    QVERIFY(f.Line(1).join("").isEmpty());
    Q_UNUSED(nbsp);
  }

  // The code column's "...", on a line with a quantity and a note: the
  // quantity and note stay, the prices follow the order's currency.
  void buttonKeepsQuantityInDollars() {
    Fixture f;
    auto* currency = Find<QComboBox>(f.editor, "ComboBox2");
    Pick(currency, "USD");
    f.editor.SetCellText(0, kColCount, "3");
    f.editor.SetCellText(0, kColNote, "терміново");
    f.editor.SetCellText(0, kColName, "масляний");
    f.grid->setCurrentCell(0, kColName);
    f.grid->setCurrentCell(0, kColCode);
    f.grid->setFocus();
    auto* button = Find<QToolButton>(f.editor, "BitBtn1");
    QTRY_VERIFY(button->isVisible());
    WhenOpens(f.search, [&] {
      auto* list = Find<QTreeWidget>(f.search, "ListView1");
      QCOMPARE(ListTexts(list, 9), QStringList({"Омега"}));
      Find<QPushButton>(f.search, "Button1")->click();
    });
    button->click();
    QCOMPARE(f.Line(0), QStringList({"0 986 452 041", "Фільтр масляний", "Bosch", "", "3",
                                     "10,50", "12,60", "31,50", "37,80", "6,30", "Омега",
                                     "терміново"}));
  }

  // Closing the offers changes nothing in the line.
  void closingChangesNothing() {
    Fixture f;
    f.editor.SetCellText(0, kColCode, "0986");
    f.grid->setCurrentCell(0, kColCode);
    f.grid->setFocus();
    WhenOpens(f.search, [&] { Find<QPushButton>(f.search, "Button2")->click(); });
    QTest::keyClick(f.grid, Qt::Key_F4);
    QCOMPARE(f.Line(0).join("|"), QString("0986|||||||||||"));
  }

  // The suppliers directory shows the date and size of each supplier's list.
  void directoryShowsTheLists() {
    Fixture f;
    Execute(f.t.db(), ProcedureCall("PROCPOSTAVKA", 10),
            {"Без прайсу", " ", " ", " ", " ", " ", " ", " ", 0.0, " "});
    TForm13 directory;
    directory.Prepare();
    auto* list = Find<QTreeWidget>(directory, "ListView1");
    QCOMPARE(ListTexts(list, 0), QStringList({"Автотехнік", "Без прайсу", "Омега"}));
    QCOMPARE(ListTexts(list, 11), QStringList({"10.12.2026", "", "10.12.2026"}));
    QCOMPARE(ListTexts(list, 12), QStringList({"1", "", "1"}));
  }
};

ORVELA_TEST_MAIN(OrderFromOfferTest)
#include "test_order_from_offer.moc"
