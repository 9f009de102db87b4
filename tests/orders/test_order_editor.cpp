// The order editor through its controls over a real embedded database: opening,
// typing and pricing lines, keys, the discount, clients, removing a line,
// saving (committed or refused) and closing.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Database.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "lookup/LookupPicker.h"
#include "orders/OrderEditor.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

const QString nb = QString(QChar(0x00A0));

// Stands for the kit ordering window: writes its lines where the grid says.
class FakeKits : public KitOrdering {
 public:
  // Counts each opening and records where the grid said to start and how many rows it has. It
  // writes the queued lines one per row from that first free line down, then reports the starting
  // line back to the grid. With lines in rows 0, 1, 3 and 5 the grid answers 6, so two queued
  // lines land in rows 6 and 7.
  void OpenKitOrdering(OrderLineGrid* grid) override {
    ++opened;
    first = grid->FirstFreeLine();
    rows = grid->LineRows();
    for (int i = 0; i < lines.size(); ++i) grid->WriteLineStart(first + i, lines.at(i));
    grid->LinesWritten(first);
  }
  // Line starts written in list order, each into the row after the previous one; an empty list
  // writes nothing but still reports the first free line.
  QList<OrderLineStart> lines;
  int opened = 0;
  // Stays -1 until OpenKitOrdering runs, so a test can tell "never opened" from "opened at row 0".
  int first = -1;
  int rows = 0;
};

// Counts the journal refreshes the editor asks for. Tests that save before the step they measure
// set reloads back to 0 first.
class FakeJournal : public JournalView {
 public:
  void ReloadAfterOrderEdit() override { ++reloads; }
  int reloads = 0;
};

// A fresh database with two currencies and two clients, and an editor on it.
struct Fixture {
  // Members initialise in declaration order: the folder must exist before the database built on
  // its path, and the journal before the editor that takes its address.
  TestFolder folder;
  TestDatabase t{folder.path()};
  FakeJournal journal;
  // The editor reports to this journal, so every refresh it asks for shows up in journal.reloads.
  TForm3 editor{&journal};
  // The editor's controls, by their names.
  QComboBox* ComboBox5 = Find<QComboBox>(editor, "ComboBox5");
  QComboBox* ComboBox1 = Find<QComboBox>(editor, "ComboBox1");
  QComboBox* ComboBox3 = Find<QComboBox>(editor, "ComboBox3");
  QComboBox* ComboBox2 = Find<QComboBox>(editor, "ComboBox2");
  QDateEdit* DateTimePicker1 = Find<QDateEdit>(editor, "DateTimePicker1");
  QDateEdit* DateTimePicker2 = Find<QDateEdit>(editor, "DateTimePicker2");
  QLineEdit* Edit4 = Find<QLineEdit>(editor, "Edit4");
  QLineEdit* Edit12 = Find<QLineEdit>(editor, "Edit12");
  QLineEdit* Edit1 = Find<QLineEdit>(editor, "Edit1");
  QLineEdit* Edit2 = Find<QLineEdit>(editor, "Edit2");
  QCheckBox* CheckBox1 = Find<QCheckBox>(editor, "CheckBox1");
  QCheckBox* CheckBox2 = Find<QCheckBox>(editor, "CheckBox2");
  QTableWidget* StringGrid1 = Find<QTableWidget>(editor, "StringGrid1");
  QLabel* Label4 = Find<QLabel>(editor, "Label4");
  QLabel* Label7 = Find<QLabel>(editor, "Label7");
  QLabel* Label8 = Find<QLabel>(editor, "Label8");
  QToolButton* SpeedButton2 = Find<QToolButton>(editor, "SpeedButton2");
  QToolButton* SpeedButton1 = Find<QToolButton>(editor, "SpeedButton1");
  QToolButton* SpeedButton7 = Find<QToolButton>(editor, "SpeedButton7");
  QToolButton* SpeedButton5 = Find<QToolButton>(editor, "SpeedButton5");
  QToolButton* SpeedButton8 = Find<QToolButton>(editor, "SpeedButton8");
  QToolButton* SpeedButton4 = Find<QToolButton>(editor, "SpeedButton4");
  QToolButton* SpeedButton9 = Find<QToolButton>(editor, "SpeedButton9");
  QToolButton* SpeedButton10 = Find<QToolButton>(editor, "SpeedButton10");
  QToolButton* BitBtn1 = Find<QToolButton>(editor, "BitBtn1");

  // Pins the clock so both order dates default to 2026-05-14. Adds two currencies, the first of
  // which the editor shows by default, and two clients. One client has a stored discount of 7 and
  // the other a null discount, which the clients test tells apart through the discount field.
  Fixture() {
    fake::SetNow(QDateTime(QDate(2026, 5, 14), QTime(10, 0)));
    Execute(t.db(), "execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
            {"Грн.", "Гривня", "Україна"});
    Execute(t.db(), "execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
            {"USD", "Долар", "США"});
    AddClient("Петренко Іван", 7.0);
    AddClient("Коваль Олена", DbValue());
  }
  // Builds the 15 values the procedure's 15 placeholders take: -1, the name, twelve single-space
  // strings, and the discount last. DbValue() passes a null discount.
  void AddClient(const QString& name, const DbValue& discount) {
    QList<DbValue> v{qint64(-1), name};
    for (int i = 0; i < 12; ++i) v << QString(" ");
    v << discount;
    Execute(t.db(), "execute procedure PROCCLIENTS(:a,:b,:c,:d,:e,:f,:g,:h,:i,:j,:k,:l,:m,:n,:o)",
            v);
  }
  // Key tests need the editor to be the active window so that keystrokes reach the focus widget. A
  // failing QVERIFY here only returns from Show, so the calling test goes on and fails on its next
  // check.
  void Show() {
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
  }
  // Writes a whole line straight through SetCellText, bypassing the key filters. It fills brand
  // "Bosch" and supplier "Омега" in the 12 cells, then overwrites the three sum columns at two
  // decimals. For count 2, purchase 100 and sale 150 these are 200,00, 300,00 and 100,00. The
  // totals labels are not shown to change; tests that read them after using Line first recompute
  // with SpeedButton9 or through another action.
  void Line(int row, const QString& code, const QString& name, const QString& count,
            const QString& purchase, const QString& sale) {
    const QStringList cells{code, name, "Bosch", "", count,   purchase,
                            sale, "",   "",      "", "Омега", ""};
    for (int c = 0; c < cells.size(); ++c) editor.SetCellText(row, c, cells[c]);
    editor.SetCellText(row, kColPurchaseSum,
                       FormatNumber(ParseNumber(count) * ParseNumber(purchase), 2));
    editor.SetCellText(row, kColSaleSum, FormatNumber(ParseNumber(count) * ParseNumber(sale), 2));
    editor.SetCellText(
        row, kColProfit,
        FormatNumber(ParseNumber(count) * (ParseNumber(sale) - ParseNumber(purchase)), 2));
  }
  // Types as a user would: the first accepted key opens the cell's editor, and later keys go into
  // that editor. Nothing here presses Enter, so a test that needs the text committed presses
  // Return itself.
  void TypeInCell(int row, int column, const QString& text) {
    StringGrid1->setCurrentCell(row, column);
    StringGrid1->setFocus();
    TypeText(StringGrid1, text);
  }
  QString Cell(int row, int column) { return editor.CellText(row, column); }
  // Reads the stored lines sorted by code. As saveNewOrder's expectation shows, the fifth value
  // holds the line's sale sum and the sixth the order's debt, which is repeated on every line.
  QList<QStringList> Lines() {
    return Rows(t.db().IBQuery1,
                "select CLIENT,ZCODE,ZNAMES,COUNTS,PSUMMA,DOLG,NUMZAKAZ from ZAKAZLIST order by "
                "ZCODE");
  }
};

}  // namespace

class OrderEditorTest : public QObject {
  Q_OBJECT
 private slots:
  // init runs before every test function. Draining the message queue here means each test's
  // TakeMessages sees only what that test caused.
  void init() { fake::TakeMessages(); }

  // A stale client entry is added first to prove PrepareNew empties the client list. Both dates
  // follow the pinned clock, and the grid always has 999 rows of 12 columns with the cursor at the
  // top-left cell.
  void opensNewOrderWithDefaults() {
    Fixture f;
    TForm3& e = f.editor;
    f.ComboBox5->addItem("залишок");
    e.PrepareNew();
    QCOMPARE(e.windowTitle(), QString("Нове замовлення"));
    QCOMPARE(e.Mode(), EditMode::New);
    QCOMPARE(f.Edit2->text(), QString("1"));
    QCOMPARE(f.ComboBox5->count(), 0);
    QCOMPARE(f.ComboBox5->currentText(), QString());
    QCOMPARE(f.ComboBox2->currentText(), QString("Грн."));
    QCOMPARE(f.ComboBox2->count(), 2);
    QCOMPARE(f.ComboBox1->currentText(), QString("Борг"));
    QCOMPARE(f.ComboBox3->currentText(), QString("Прийняте"));
    for (QLineEdit* edit : {f.Edit1, f.Edit4, f.Edit12}) QCOMPARE(edit->text(), QString("0"));
    QVERIFY(!f.CheckBox1->isChecked());
    QCOMPARE(f.DateTimePicker1->date(), QDate(2026, 5, 14));
    QCOMPARE(f.DateTimePicker2->date(), QDate(2026, 5, 14));
    QCOMPARE(f.Label4->text(), QString("Сума закупки:0,00 Грн."));
    QCOMPARE(f.Label7->text(), QString("Сума продажу:0,00 Грн."));
    QCOMPARE(f.Label8->text(), QString("Сума прибутку:0,00 Грн."));
    QCOMPARE(f.StringGrid1->rowCount(), 999);
    QCOMPARE(f.StringGrid1->columnCount(), 12);
    QCOMPARE(f.StringGrid1->horizontalHeaderItem(0)->text(), QString("Код товару"));
    QCOMPARE(f.StringGrid1->horizontalHeaderItem(11)->text(), QString("Примітка"));
    QCOMPARE(f.StringGrid1->currentRow(), 0);
    QCOMPARE(f.StringGrid1->currentColumn(), 0);
    QVERIFY(f.SpeedButton1->isEnabled());  // "Друк замовлення"
    QVERIFY(!f.SpeedButton8->isEnabled());
    QVERIFY(!f.SpeedButton4->isEnabled());  // no calculator on the path
  }

  // The calculator button is enabled only when a calculator program is on the path seen at
  // PrepareNew. Clicking it starts exactly one process; the path is emptied again afterwards so
  // later tests see none.
  void calculator() {
    Fixture f;
    fake::SetProgramsOnPath({"galculator"});
    f.editor.PrepareNew();
    QVERIFY(f.SpeedButton4->isEnabled());
    f.SpeedButton4->click();
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().program, QString("galculator"));
    fake::SetProgramsOnPath({});
  }

  // A second PrepareNew must clear the grid, the discount box and the discount field left by the
  // first.
  void previousOrderIsClearedOnOpening() {
    Fixture f;
    f.editor.PrepareNew();
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.CheckBox1->setChecked(true);
    f.editor.PrepareNew();
    QCOMPARE(f.Cell(0, 0), QString());
    QVERIFY(!f.CheckBox1->isChecked());
    QCOMPARE(f.Edit1->text(), QString("0"));
  }

  // Typing a line cell by cell: the sums follow every key, "." becomes ",",
  // letters are refused in numeric cells, and the debt follows the sales.
  void typingALinePricesIt() {
    // Worked numbers: "1.5шт" loses its letters and "." becomes ",", giving 1,5. The purchase sum
    // is 1,5 × 10,333 = 15,4995, shown as 15,50. The sale sum is 1,5 × 12,345 = 18,5175, shown as
    // 18,52. The profit is 1,5 × 2,012 = 3,018, shown as 3,02. The debt starts equal to the sales
    // total.
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    f.TypeInCell(0, kColCode, "A1");
    f.TypeInCell(0, kColName, "Фільтр");
    f.TypeInCell(0, kColCount, "1.5шт");
    f.TypeInCell(0, kColPurchasePrice, "10.333");
    f.TypeInCell(0, kColSalePrice, "12,345");
    // Return commits the open cell editor so that the last typed price is in the grid.
    QTest::keyClick(f.StringGrid1, Qt::Key_Return);
    QCOMPARE(f.Cell(0, kColCount), QString("1,5"));
    QCOMPARE(f.Cell(0, kColPurchaseSum), QString("15,50"));
    QCOMPARE(f.Cell(0, kColSaleSum), QString("18,52"));
    QCOMPARE(f.Cell(0, kColProfit), QString("3,02"));
    QCOMPARE(f.Label7->text(), QString("Сума продажу:18,52 Грн."));
    QCOMPARE(f.Label8->text(), QString("Сума прибутку:3,02 Грн."));
    QCOMPARE(f.Edit4->text(), QString("18,52"));

    // A code without a name gets no sums, but its typed sums count.
    f.TypeInCell(1, kColCode, "B2");
    // A line without a name gets no computed sums, even with a count and a price. A sale sum typed
    // by hand is still added to the total: 18,52 + 50 = 68,52.
    f.TypeInCell(1, kColCount, "1");
    f.TypeInCell(1, kColSalePrice, "100");
    QCOMPARE(f.Cell(1, kColSaleSum), QString());
    f.TypeInCell(1, kColSaleSum, "50");
    QCOMPARE(f.Label7->text(), QString("Сума продажу:68,52 Грн."));

    // A prepayment alone does not change the debt; "Сума боргу" does.
    f.Edit12->setText("100");
    // Setting the prepayment does not recompute the debt. SpeedButton9 does: 68,52 − 100 = −31,48.
    QCOMPARE(f.Edit4->text(), QString("68,52"));
    f.SpeedButton9->click();
    QCOMPARE(f.Edit4->text(), QString("-31,48"));
  }

  // A refused first key does not even open the cell's editor.
  void numericCellRefusesLetters() {
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    // Both characters are refused, so the cell never opens an editor and stays empty.
    f.TypeInCell(0, kColSalePrice, "x-");
    QCOMPARE(f.Cell(0, kColSalePrice), QString());
    // A leading "." is accepted and turned into ",".
    f.TypeInCell(0, kColSalePrice, ".5");
    QCOMPARE(f.Cell(0, kColSalePrice), QString(",5"));
    f.TypeInCell(0, kColNote, "x-1.5");  // text columns take anything
    QCOMPARE(f.Cell(0, kColNote), QString("x-1.5"));
  }

  // Return in an open cell editor commits the cell and moves one column right. Return on the last
  // column wraps to column 0 of the next row without any message.
  void gridEnterMovesOn() {
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    QTableWidget* g = f.StringGrid1;
    f.TypeInCell(0, 10, "Омега");
    QWidget* cellEditor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(cellEditor) && g->isAncestorOf(cellEditor));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QCOMPARE(g->currentColumn(), 11);
    QCOMPARE(f.Cell(0, 10), QString("Омега"));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(g->currentColumn(), 0);
    QVERIFY(fake::TakeMessages().isEmpty());

    // Row 998 is the last of 999 rows. Return there cannot move on, so the cursor stays put and
    // one warning is shown.
    g->setCurrentCell(998, 11);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(g->currentRow(), 998);
    QCOMPARE(g->currentColumn(), 11);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Заповнено останній рядок!"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[0].icon, MsgIcon::Warning);
  }

  // Return walks focus through the header fields in this order and ends in the grid. Combo boxes
  // and date edits put focus on an inner child, so the check also accepts a widget whose focus
  // proxy or parent is the expected field.
  void headerEnterChain() {
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    const QList<QWidget*> chain = {f.ComboBox5, f.ComboBox1,       f.Edit4,           f.Edit12,
                                   f.ComboBox2, f.DateTimePicker1, f.DateTimePicker2, f.ComboBox3,
                                   f.Edit1,     f.CheckBox1,       f.StringGrid1};
    f.ComboBox5->setEditText("Клієнт А");
    f.ComboBox5->setFocus();
    // The loop takes one step per entry except the last, which is only the destination: 11 entries
    // give 10 Return presses.
    for (int i = 0; i + 1 < chain.size(); ++i) {
      QWidget* w = QApplication::focusWidget();
      QVERIFY2(w == chain[i] || w->focusProxy() == chain[i] || w->parentWidget() == chain[i],
               qPrintable(QString("step %1").arg(i)));
      // As on a real keyboard: the release reaches the field the press moved to.
      QTest::keyPress(w, Qt::Key_Return);
      // The release goes to whatever holds focus after the press. Sending it to the old field
      // would leave that field with a stray release and could move focus twice.
      QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    }
    QVERIFY(f.StringGrid1->hasFocus());
    // Passing through the discount field applies no discount.
    QVERIFY(!f.CheckBox1->isChecked());
    QCOMPARE(f.Edit1->text(), QString("0"));
    QCOMPARE(f.StringGrid1->currentRow(), 0);
    QCOMPARE(f.StringGrid1->currentColumn(), 0);
    QCOMPARE(f.ComboBox5->currentText(), QString("Клієнт А"));  // Enter typed nothing
  }

  // Prepayment "12.5.3a-": the first "." becomes ",", the second separator is refused, and the
  // letter and minus are dropped, leaving 12,53. Discount "7,5,x": the second "," and the letter
  // are refused, leaving 7,5.
  void fieldNumberFilters_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("prepayment") << "Edit12"
                                << "12.5.3a-"
                                << "12,53";
    QTest::newRow("discount") << "Edit1"
                              << "7,5,x"
                              << "7,5";
  }
  void fieldNumberFilters() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    auto* edit = f.editor.findChild<QLineEdit*>(field);
    // The field shows "0" after PrepareNew, so it is cleared to make the shown text depend only on
    // what is typed.
    edit->clear();
    edit->setFocus();
    TypeText(edit, typed);
    // QTEST compares against the current row's "shown" column.
    QTEST(edit->text(), "shown");
  }

  // "0" or nothing in the discount field means 5 per cent; clearing the field
  // brings the undiscounted sums back.
  void discountField() {
    Fixture f;
    f.editor.PrepareNew();
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.Line(1, "B2", "Свічка", "1", "10", "33,33");
    f.Show();
    QLineEdit* d = f.Edit1;
    d->clear();
    d->setFocus();
    QTest::keyClick(d, Qt::Key_0);
    QVERIFY(f.CheckBox1->isChecked());
    QCOMPARE(d->text(), QString("5"));
    QCOMPARE(f.Cell(0, kColSaleSum), QString("285,00"));
    QCOMPARE(f.Cell(0, kColProfit), QString("85,00"));
    QCOMPARE(f.Cell(1, kColSaleSum), QString("31,66"));
    QCOMPARE(f.Cell(0, kColPurchaseSum), QString("200,00"));
    QCOMPARE(f.Label7->text(), QString("Сума продажу:316,66 Грн."));

    // Emptying the field unchecks the box and restores the sums computed without discount: 300,00,
    // a profit of 33,33 − 10 = 23,33, and a total of 333,33.
    d->selectAll();
    QTest::keyClick(d, Qt::Key_Backspace);
    QVERIFY(!f.CheckBox1->isChecked());
    QCOMPARE(f.Cell(0, kColSaleSum), QString("300,00"));
    QCOMPARE(f.Cell(1, kColProfit), QString("23,33"));
    QCOMPARE(f.Label7->text(), QString("Сума продажу:333,33 Грн."));

    // The keys arrive one at a time, so a 1 per cent discount applies before 10 does. Only the
    // final 300 × 0,9 = 270,00 is checked.
    QTest::keyClicks(d, "10");
    QCOMPARE(f.Cell(0, kColSaleSum), QString("270,00"));

    // Checking the box with an empty field applies 5 per cent too.
    f.CheckBox1->setChecked(false);
    d->clear();
    f.CheckBox1->click();
    QCOMPARE(d->text(), QString("5"));
    QCOMPARE(f.Cell(0, kColSaleSum), QString("285,00"));
  }

  // SpeedButton9 first brings the labels up to date with the lines. activated is emitted by hand
  // because setCurrentIndex alone does not emit it. After switching, only the currency name in the
  // three labels changes; the sums and the debt keep their values.
  void currencyChangesOnlyTheName() {
    Fixture f;
    f.editor.PrepareNew();
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.SpeedButton9->click();
    f.ComboBox2->setCurrentIndex(1);
    emit f.ComboBox2->activated(1);
    QCOMPARE(f.Label4->text(), QString("Сума закупки:200,00 USD"));
    QCOMPARE(f.Label7->text(), QString("Сума продажу:300,00 USD"));
    QCOMPARE(f.Label8->text(), QString("Сума прибутку:100,00 USD"));
    QCOMPARE(f.Cell(0, kColSaleSum), QString("300,00"));
    QCOMPARE(f.Edit4->text(), QString("300,00"));
  }

  // Two clicks on SpeedButton10 still leave three entries: the "Клієнт" entry first, then the two
  // clients in sorted order with no duplicates. The typed client text survives the refill.
  void clients() {
    Fixture f;
    f.editor.PrepareNew();
    QComboBox* c = f.ComboBox5;
    c->setEditText("Новий клієнт");
    f.SpeedButton10->click();
    f.SpeedButton10->click();
    QCOMPARE(c->count(), 3);
    QCOMPARE(c->itemText(0), QString("Клієнт"));
    QCOMPARE(c->itemText(1), QString("Коваль Олена"));
    QCOMPARE(c->itemText(2), QString("Петренко Іван"));
    QCOMPARE(c->currentText(), QString("Новий клієнт"));

    // Choosing the client with a stored 7 puts 7 into the discount field but does not tick the
    // box. Choosing the client with a null discount leaves the field empty.
    c->setCurrentIndex(2);
    emit c->activated(2);
    QCOMPARE(f.Edit1->text(), QString("7"));
    QVERIFY(!f.CheckBox1->isChecked());  // nothing recomputed yet
    c->setCurrentIndex(1);
    emit c->activated(1);
    QCOMPARE(f.Edit1->text(), QString());
  }

  // Rows 0–2 sell 10, 20 and 40. Answering No to the question keeps row 1. Answering Yes removes
  // it, moves row 2 up and leaves an empty row, so the grid still has 999 rows. The sales total
  // falls to 10 + 40 = 50,00.
  void removeLine() {
    Fixture f;
    f.editor.PrepareNew();
    f.Line(0, "A1", "Фільтр", "1", "1", "10");
    f.Line(1, "B2", "Свічка", "1", "1", "20");
    f.Line(2, "C3", "Колодки", "1", "1", "40");
    f.StringGrid1->setCurrentCell(1, 4);
    fake::QueueAnswer(MsgNo);
    f.SpeedButton5->click();
    QCOMPARE(f.Cell(1, 0), QString("B2"));
    fake::QueueAnswer(MsgYes);
    f.SpeedButton5->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, QString("Видалити обраний товар?"));
    QCOMPARE(shown[1].caption, QString("Запит"));
    QCOMPARE(f.Cell(1, 0), QString("C3"));
    QCOMPARE(f.Cell(2, 0), QString());
    QCOMPARE(f.StringGrid1->rowCount(), 999);
    QCOMPARE(f.Label7->text(), QString("Сума продажу:50,00 Грн."));
  }

  // One data row per grid column. The lookup button should be visible only on the name, brand and
  // supplier columns.
  void lookupButtonFollowsTheColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("shown");
    for (int c = 0; c < kOrderColumns; ++c)
      QTest::newRow(qPrintable(QString::number(c)))
          << c << (c == kColName || c == kColBrand || c == kColSupplier);
  }
  void lookupButtonFollowsTheColumn() {
    QFETCH(int, column);
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    f.StringGrid1->setCurrentCell(3, column);
    QTEST(f.BitBtn1->isVisible(), "shown");
    if (f.BitBtn1->isVisible()) {
      const QRect cell = f.StringGrid1->visualRect(f.StringGrid1->model()->index(3, column));
      // The button sits at the right edge of the current cell, one pixel below its top. For a cell
      // at x 100 with width 150 it lands at x 229.
      QCOMPARE(f.BitBtn1->x(), cell.x() + cell.width() - 21);
      QCOMPARE(f.BitBtn1->y(), cell.top() + 1);
    }
  }

  // Sales are 300 + 20 = 320 and the prepayment is 500, so the debt is −180. Both stored lines
  // carry that debt and order number 1. One confirmation is asked, one "saved" notice follows, and
  // the journal is refreshed once.
  void saveNewOrder() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.Line(1, "B2", "Свічка", "1", "10", "20");
    f.Edit12->setText("500");
    f.SpeedButton9->click();  // overpaid: -180,00
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString("Зберегти замовлення?"));
    QCOMPARE(shown[0].icon, MsgIcon::Question);
    QCOMPARE(shown[1].text, QString("Замовлення збережено"));
    QCOMPARE(shown[1].caption, QString("Інформація"));
    QVERIFY(f.editor.Saved());
    QCOMPARE(f.journal.reloads, 1);
    QCOMPARE(f.Lines(),
             (QList<QStringList>{{"Петренко Іван", "A1", "Фільтр", "2", "300", "-180", "1"},
                                 {"Петренко Іван", "B2", "Свічка", "1", "20", "-180", "1"}}));
  }

  // Answering No to the save question stops everything: one message, no journal refresh, no stored
  // lines.
  void answeringNoStoresNothing() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    fake::QueueAnswer(MsgNo);
    f.SpeedButton2->click();
    QCOMPARE(fake::TakeMessages().size(), 1);
    QVERIFY(!f.editor.Saved());
    QCOMPARE(f.journal.reloads, 0);
    QVERIFY(f.Lines().isEmpty());
  }

  // A supplier of a single space counts as missing. With the debt field empty, the save first
  // fills in the debt, 300 + 20 = 320,00, and tells it. It then names the line in lower case and
  // puts the cursor on that line's supplier cell. Only these two messages appear and nothing is
  // stored.
  void failingCheckPutsTheCursorOnTheCell() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.Line(1, "B2", "Свічка", "1", "10", "20");
    f.editor.SetCellText(1, kColSupplier, " ");
    f.Edit4->setText("");
    f.SpeedButton2->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString("Суму боргу: 320,00 Грн."));
    QCOMPARE(shown[0].caption, QString("Інформація"));
    QCOMPARE(shown[1].text, QString("Не вказано постачальник для свічка!"));
    QCOMPARE(shown[1].caption, QString("Увага"));
    QCOMPARE(f.Edit4->text(), QString("320,00"));
    QCOMPARE(f.StringGrid1->currentRow(), 1);
    QCOMPARE(f.StringGrid1->currentColumn(), kColSupplier);
    QVERIFY(f.Lines().isEmpty());
  }

  // The database refuses line 500 of a change: the old order stays as it was,
  // the editor stays open with everything typed, and nothing says "saved".
  void refusedSaveKeepsEverything() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    QVERIFY(f.editor.Saved());
    const QList<QStringList> before = f.Lines();

    // The identity is date, client, state, payment kind and number, here the defaults PrepareNew
    // gave the order saved above.
    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    f.editor.PrepareExisting(id);
    // Overwrites the single reopened line in row 0 too, so the change holds 600 lines. Line K500
    // sits in row 499.
    for (int r = 0; r < 600; ++r)
      f.Line(r, QString("K%1").arg(r + 1), QString("Назва %1").arg(r + 1), "1", "1", "2");
    // The database itself refuses line 500.
    f.t.db().IBQuery1.Unprepare();
    Execute(f.t.db(), "alter table ZAKAZLIST add constraint NO_K500 check (ZCODE <> 'K500')");
    fake::TakeMessages();
    f.journal.reloads = 0;
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    const auto shown = fake::TakeMessages();
    // The first message is the save question and the second the error. Lines() still equal to
    // before shows that no part of the 600-line change was kept.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, QString("Помилка"));
    QCOMPARE(shown[1].icon, MsgIcon::Error);
    QVERIFY(!shown[1].text.isEmpty());
    QVERIFY(!f.editor.Saved());
    QCOMPARE(f.journal.reloads, 0);
    QCOMPARE(f.Cell(499, kColCode), QString("K500"));
    QCOMPARE(f.Cell(599, kColName), QString("Назва 600"));
    QCOMPARE(f.Lines(), before);
  }

  // On reopening, the sale sum comes back as stored ("300", not "300,00"). The discount 3 comes
  // back with the box unticked, so the total stays 320,00 with no discount.
  void reopenAndChange() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "B2", "Свічка", "1", "10", "20");
    f.Line(1, "A1", "Фільтр", "2", "100", "150");
    f.Edit1->setText("3");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();

    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    f.editor.PrepareExisting(id);
    QCOMPARE(f.editor.windowTitle(), QString("Змінити замовлення"));
    QCOMPARE(f.editor.Mode(), EditMode::Change);
    QVERIFY(!f.editor.Saved());
    QCOMPARE(f.Cell(0, kColName), QString("Свічка"));
    QCOMPARE(f.Cell(1, kColName), QString("Фільтр"));
    QCOMPARE(f.Cell(1, kColSaleSum), QString("300"));
    QCOMPARE(f.Edit1->text(), QString("3"));
    QVERIFY(!f.CheckBox1->isChecked());
    QCOMPARE(f.Label7->text(), QString("Сума продажу:320,00 Грн."));
    QCOMPARE(f.Edit2->text(), QString("1"));

    // Changing only the state and saving replaces the order: one number, the new state, and still
    // two lines rather than four.
    f.ComboBox3->setEditText("В роботі");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    QVERIFY(f.editor.Saved());
    QCOMPARE(Rows(f.t.db().IBQuery1, "select distinct ZSOSTJANIE, NUMZAKAZ from ZAKAZLIST"),
             (QList<QStringList>{{"В роботі", "1"}}));
    QCOMPARE(f.Lines().size(), 2);
  }

  // The journal's calls show the editor modally and return once it has closed.
  void openCallsReturnWhenClosed() {
    Fixture f;
    QTimer::singleShot(0, &f.editor, [&f] {
      QVERIFY(f.editor.isModal() || f.editor.isVisible());
      f.ComboBox5->setEditText("Петренко Іван");
      f.Line(0, "A1", "Фільтр", "1", "1", "2");
      fake::QueueAnswer(MsgYes);
      f.SpeedButton2->click();
    });
    f.editor.OpenNewOrder();
    QVERIFY(!f.editor.isVisible());
    QCOMPARE(f.editor.result(), int(QDialog::Accepted));

    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    QTimer::singleShot(0, &f.editor, [&f] {
      QCOMPARE(f.Cell(0, kColCode), QString("A1"));
      fake::QueueAnswer(MsgYes);  // "Не зберігати замовлення?"
      f.editor.close();
    });
    f.editor.OpenOrder(id);
    QVERIFY(!f.editor.isVisible());
    QCOMPARE(f.journal.reloads, 2);
  }

  // Even a refused close asks the journal to refresh, so reloads is 1 while the editor stays open.
  // The question's default button is No. Escape with Yes then closes the editor and refreshes a
  // second time.
  void closingAsksUnlessSaved() {
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    fake::QueueAnswer(MsgNo);
    QVERIFY(!f.editor.close());
    QVERIFY(f.editor.isVisible());
    QCOMPARE(f.journal.reloads, 1);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Не зберігати замовлення?"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[0].icon, MsgIcon::Warning);
    QCOMPARE(shown[0].defaultButton, int(MsgNo));
    fake::QueueAnswer(MsgYes);
    QTest::keyClick(&f.editor, Qt::Key_Escape);
    QVERIFY(!f.editor.isVisible());
    QCOMPARE(f.journal.reloads, 2);
  }

  // Typing into a name cell covers the cell with its editor: the "..." button
  // stays on top and clickable, and the choice replaces what was typed.
  void lookupButtonWhileTyping() {
    Fixture f;
    Execute(f.t.db(), "execute procedure PROCNAMEZ(-1,:a)", {"Фільтр масляний"});
    f.editor.PrepareNew();
    f.Show();
    f.TypeInCell(2, kColName, "Фі");
    auto* cellEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(cellEditor && f.StringGrid1->isAncestorOf(cellEditor));
    QVERIFY(f.BitBtn1->isVisible());
    QWidget* viewport = f.StringGrid1->viewport();
    QCOMPARE(viewport->childAt(f.BitBtn1->geometry().center()), f.BitBtn1);

    QString listed;
    // The picker is modal, so the mouse click below does not return until this queued handler
    // closes it. It double-clicks the first entry if there is one and rejects otherwise, so the
    // test cannot hang.
    QTimer::singleShot(0, &f.editor, [&f, &listed] {
      TForm4* picker = f.editor.LookupPicker();
      auto* list = Find<QTreeWidget>(*picker, "ListView1");
      listed = ListTexts(list).join('|');
      if (list->topLevelItemCount() > 0)
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
      else
        picker->reject();
    });
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(listed, QString("Фільтр масляний"));
    QCOMPARE(f.Cell(2, kColName), QString("Фільтр масляний"));
  }

  // An order deleted at another workstation, opened from a stale journal row:
  // the user is told, the journal refills, and no empty editor opens.
  void orderDeletedElsewhere() {
    Fixture f;
    const orders::OrderIdentity gone{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "7"};
    f.editor.OpenOrder(gone);
    QVERIFY(!f.editor.isVisible());
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.startsWith("Замовлення не знайдено"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(f.journal.reloads, 1);
    QVERIFY(f.Lines().isEmpty());
  }

  // Another workstation stored an order under the number this new order was
  // shown: the order goes under the next free number and the user is told it.
  void numberTakenWhileTyping() {
    Fixture f;
    f.editor.PrepareNew();
    QCOMPARE(f.Edit2->text(), QString("1"));
    orders::OrderData other;
    other.header = {"Коваль Олена",     "Борг",     "0", "0", "Грн.", QDate(2026, 5, 14),
                    QDate(2026, 5, 14), "Прийняте", "0", "1"};
    other.rows << OrderRow{"Z9", "Чуже", "Bosch", "", "1", "1", "2", "1", "2", "1", "Омега", " "};
    QString error;
    QVERIFY2(orders::SaveOrder(other, std::nullopt, &error), qPrintable(error));

    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text,
             QString("Номер 1 вже зайняв інший користувач. Замовлення збережено під номером 2."));
    QCOMPARE(shown[1].caption, QString("Інформація"));
    QVERIFY(f.editor.Saved());
    QCOMPARE(f.Edit2->text(), QString("2"));
    QCOMPARE(Rows(f.t.db().IBQuery1, "select CLIENT, NUMZAKAZ from ZAKAZLIST order by NUMZAKAZ"),
             (QList<QStringList>{{"Коваль Олена", "1"}, {"Петренко Іван", "2"}}));
  }

  // The opened order's lines changed at another workstation before the save:
  // the user reloads it, saves over it, or goes back to editing (Escape or
  // Enter on either question); nothing is overwritten unseen.
  void orderChangedElsewhere_data() {
    QTest::addColumn<QList<int>>("answers");  // after "Зберегти замовлення?"
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("gridCount");     // A1's count in the grid afterwards
    QTest::addColumn<QString>("storedCounts");  // A1 and B2 in the database afterwards
    QTest::newRow("reload") << QList<int>{MsgYes} << false << "2"
                            << "2 5";
    QTest::newRow("save over") << QList<int>{MsgNo, MsgYes} << true << "9"
                               << "9 1";
    QTest::newRow("back to editing") << QList<int>{MsgNo, MsgNo} << false << "9"
                                     << "2 5";
    QTest::newRow("defaults") << QList<int>{} << false << "9"
                              << "2 5";
  }
  // The grid change to 9 is made without saving, while the database gets B2's count 5 as if from
  // elsewhere. The save must therefore find lines it did not load.
  void orderChangedElsewhere() {
    QFETCH(QList<int>, answers);
    QFETCH(bool, saved);
    QFETCH(QString, gridCount);
    QFETCH(QString, storedCounts);
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.Line(1, "B2", "Свічка", "1", "10", "20");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    QVERIFY(f.editor.Saved());
    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    QVERIFY(f.editor.PrepareExisting(id));
    fake::TakeMessages();
    f.journal.reloads = 0;
    QCOMPARE(f.Cell(1, kColCode), QString("A1"));  // Свічка, Фільтр
    f.editor.SetCellText(1, kColCount, "9");

    Execute(f.t.db(), "update ZAKAZLIST set COUNTS = 5 where ZCODE = 'B2'");
    fake::QueueAnswer(MsgYes);
    for (int a : answers) fake::QueueAnswer(a);
    f.SpeedButton2->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown[1].text, QString("Замовлення змінено на іншому робочому місці після того, як "
                                    "ви його відкрили.\n\nЗавантажити замовлення заново? Ваші "
                                    "зміни буде втрачено."));
    QCOMPARE(shown[1].caption, QString("Увага!"));
    QCOMPARE(shown[1].buttons, MsgYes | MsgNo);
    QCOMPARE(shown[1].defaultButton, int(MsgNo));
    // The overwrite question appears only when the reload question is answered No or left at its
    // default.
    if (answers.value(0, MsgNo) == MsgNo) {
      QCOMPARE(shown[2].text, QString("Зберегти ваші зміни замість змін, зроблених на іншому "
                                      "робочому місці?"));
      QCOMPARE(shown[2].defaultButton, int(MsgNo));
    }
    // Counts: saved over gives four messages (save, changed, overwrite, saved), reloaded gives
    // two, and back to editing gives three.
    QCOMPARE(shown.size(), saved ? 4 : answers.value(0, MsgNo) == MsgYes ? 2 : 3);
    if (saved) QCOMPARE(shown.last().text, QString("Замовлення збережено"));
    QCOMPARE(f.editor.Saved(), saved);
    QCOMPARE(f.Cell(1, kColCount), gridCount);
    QCOMPARE(Rows(f.t.db().IBQuery1,
                  "select list(cast(COUNTS as integer), ' ') from (select COUNTS from "
                  "ZAKAZLIST order by ZCODE)"),
             (QList<QStringList>{{storedCounts}}));

    // After a reload the next save needs only its own Yes and gives two messages, storing "2 5".
    // After keeping the edits the conflict is still there, so Yes, No, Yes are needed, four
    // messages follow, and "9 1" is stored.
    if (!saved) {
      // Reloaded, the next save goes through; kept, the next save asks again.
      const bool reloaded = answers.value(0) == MsgYes;
      for (int a : reloaded ? QList<int>{MsgYes} : QList<int>{MsgYes, MsgNo, MsgYes})
        fake::QueueAnswer(a);
      f.SpeedButton2->click();
      QVERIFY(f.editor.Saved());
      QCOMPARE(fake::TakeMessages().size(), reloaded ? 2 : 4);
      QCOMPARE(Rows(f.t.db().IBQuery1,
                    "select list(cast(COUNTS as integer), ' ') from (select COUNTS from "
                    "ZAKAZLIST order by ZCODE)"),
               (QList<QStringList>{{reloaded ? "2 5" : "9 1"}}));
    }
  }

  // Another workstation moved the opened order to another state; the user
  // changes the prepayment and saves over it: the order as it stands now is
  // replaced, and no second order of its number appears. When an older order
  // shares the number, nobody's order is touched and this one goes under the
  // next free number, as the user is told.
  void saveOverAnOrderMovedElsewhere_data() {
    QTest::addColumn<QStringList>("elsewhere");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("orders");  // number|client|state|prepayment|lines
    const QString moved = "update ZAKAZLIST set ZSOSTJANIE = 'В роботі'";
    QTest::newRow("order state changed") << QStringList{moved} << "Замовлення збережено"
                                         << QStringList{"1|Петренко Іван|Прийняте|300|2"};
    QTest::newRow("number shared with an older order")
        << QStringList{moved,
                       "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZDATE, ZSOSTJANIE, NUMZAKAZ, "
                       "ZCODE, ZNAMES, PREDOPLATA) values ('Коваль Олена', 'Оплачено', "
                       "'2025-02-03', 'Видано', 1, 'Z9', 'Старе', 0)"}
        << "Номер 1 вже зайняв інший користувач. Замовлення збережено під номером 2."
        << QStringList{"1|Коваль Олена|Видано|0|1", "1|Петренко Іван|В роботі|0|2",
                       "2|Петренко Іван|Прийняте|300|2"};
  }
  // End and Backspace remove the "0" the field showed before "300" is typed. The answers are Yes
  // to saving, No to reloading and Yes to saving over. The heads check passes only when it returns
  // an empty text.
  void saveOverAnOrderMovedElsewhere() {
    QFETCH(QStringList, elsewhere);
    QFETCH(QString, said);
    QFETCH(QStringList, orders);
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.Line(1, "B2", "Свічка", "1", "10", "20");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    QVERIFY(f.editor.Saved());
    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    QVERIFY(f.editor.PrepareExisting(id));
    f.Show();
    fake::TakeMessages();

    for (const QString& sql : elsewhere) Execute(f.t.db(), sql);
    f.Edit12->setFocus();
    QTest::keyClick(f.Edit12, Qt::Key_End);
    QTest::keyClick(f.Edit12, Qt::Key_Backspace);  // the "0" it showed
    TypeText(f.Edit12, "300");
    QCOMPARE(f.Edit12->text(), QString("300"));
    for (int a : {MsgYes, MsgNo, MsgYes}) fake::QueueAnswer(a);
    f.SpeedButton2->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 4);
    QVERIFY(shown[1].text.startsWith("Замовлення змінено на іншому робочому місці"));
    QCOMPARE(shown[3].text, said);
    QVERIFY(f.editor.Saved());
    QStringList now;
    for (const QStringList& row :
         Rows(f.t.db().IBQuery1,
              "select NUMZAKAZ, CLIENT, ZSOSTJANIE, PREDOPLATA, count(*) from ZAKAZLIST "
              "group by 1, 2, 3, 4 order by 1, 2, 3"))
      now << row.join(u'|');
    QCOMPARE(now, orders);
    const QString heads = HeadsDifferFromLines(f.t.db().IBQuery1);
    QVERIFY2(heads.isEmpty(), qPrintable(heads));
  }

  // The order was moved to another state elsewhere and the user chose to
  // reload it: the editor shows it as it is now, and a save then replaces it.
  void reloadAnOrderMovedElsewhere() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    QVERIFY(f.editor.PrepareExisting(id));
    f.Show();
    fake::TakeMessages();
    Execute(f.t.db(), "update ZAKAZLIST set ZSOSTJANIE = 'В роботі'");
    fake::QueueAnswer(MsgYes);  // save
    fake::QueueAnswer(MsgYes);  // load it again
    f.SpeedButton2->click();
    QCOMPARE(fake::TakeMessages().size(), 2);
    QVERIFY(f.editor.isVisible());
    QVERIFY(!f.editor.Saved());
    QCOMPARE(f.ComboBox3->currentText(), QString("В роботі"));
    QCOMPARE(f.Lines().size(), 1);
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    QVERIFY(f.editor.Saved());
    QCOMPARE(Rows(f.t.db().IBQuery1,
                  "select NUMZAKAZ, ZSOSTJANIE, count(*) from ZAKAZLIST group "
                  "by 1, 2"),
             (QList<QStringList>{{"1", "В роботі", "1"}}));
  }

  // The order was deleted elsewhere and the user chose to reload it: the
  // editor says so and closes, as when it is opened from a stale list.
  void orderDeletedElsewhereWhileOpen() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    f.Show();
    QVERIFY(f.editor.PrepareExisting(id));
    fake::TakeMessages();
    f.journal.reloads = 0;
    Execute(f.t.db(), "delete from ZAKAZLIST");
    for (int a : {MsgYes, MsgYes}) fake::QueueAnswer(a);
    f.SpeedButton2->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown[2].text.startsWith("Замовлення не знайдено"));
    QVERIFY(!f.editor.isVisible());
    QVERIFY(!f.editor.Saved());
    QCOMPARE(f.journal.reloads, 1);
    QVERIFY(f.Lines().isEmpty());
  }

  // Two orders that share one identity can hold more lines than the grid: the
  // editor says so and refuses to save, so that no line is lost.
  void orderOfMoreThanTheGridHolds() {
    Fixture f;
    f.editor.PrepareNew();
    f.ComboBox5->setEditText("Петренко Іван");
    orders::OrderData order;
    order.header = {"Петренко Іван",    "Борг",     "0", "0", "Грн.", QDate(2026, 5, 14),
                    QDate(2026, 5, 14), "Прийняте", "0", "1"};
    for (int i = 0; i < 1000; ++i)
      order.rows << OrderRow{
          QString("K%1").arg(i), "Назва", "Bosch", "", "1", "1", "2", "1", "2", "1", "Омега", " "};
    QString error;
    QVERIFY2(orders::SaveOrder(order, std::nullopt, &error), qPrintable(error));

    const orders::OrderIdentity id{QDate(2026, 5, 14), "Петренко Іван", "Прийняте", "Борг", "1"};
    QVERIFY(f.editor.PrepareExisting(id));
    auto shown = ShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains("1000") && shown[0].contains("999"), qPrintable(shown[0]));
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    shown = ShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].contains("1000"));
    QVERIFY(!f.editor.Saved());
    QCOMPARE(Rows(f.t.db().IBQuery1, "select count(*) from ZAKAZLIST"),
             (QList<QStringList>{{"1000"}}));
  }

  // A discount above 100 % would turn sales negative: the field refuses the key
  // with a word why, and the save refuses such a discount from elsewhere.
  void discountAbove100Refused() {
    Fixture f;
    f.editor.PrepareNew();
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.Show();
    f.Edit1->clear();
    f.Edit1->setFocus();
    TypeText(f.Edit1, "15");
    QCOMPARE(ShownTexts(), QStringList());
    TypeText(f.Edit1, "0");
    QCOMPARE(f.Edit1->text(), QString("15"));
    QCOMPARE(ShownTexts(), QStringList{"Знижка не може бути більшою за 100 %!"});
    QCOMPARE(f.Cell(0, kColSaleSum), QString("255,00"));
    f.Edit1->setText("100");
    QCOMPARE(f.Edit1->text(), QString("100"));

    f.ComboBox5->setEditText("Петренко Іван");
    f.Edit1->setText("150");  // as a client's stored discount would put it
    fake::QueueAnswer(MsgYes);
    f.SpeedButton2->click();
    QCOMPARE(ShownTexts(), QStringList{"Знижка має бути від 0 до 100 %!"});
    QVERIFY(f.Lines().isEmpty());
  }

  // Fields and cells take no more than their columns hold, pasted text too;
  // a longer text put into a cell by other means stops the save with its name.
  void textsFitTheirColumns() {
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    f.ComboBox5->lineEdit()->insert(QString(300, u'К'));
    QCOMPARE(f.ComboBox5->currentText().size(), 250);
    f.ComboBox2->lineEdit()->insert(QString(40, u'В'));
    QCOMPARE(f.ComboBox2->currentText().size(), 30);

    f.TypeInCell(0, kColCode, "A");
    auto* cellEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(cellEditor);
    cellEditor->insert(QString(150, u'1'));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QCOMPARE(f.Cell(0, kColCode).size(), 100);

    f.ComboBox5->setEditText("Петренко Іван");
    f.ComboBox2->setEditText("Грн.");
    f.Line(0, "A1", "Фільтр", "2", "100", "150");
    f.editor.SetCellText(0, kColSupplier, QString(251, u'О'));
    f.SpeedButton2->click();
    QCOMPARE(ShownTexts(), QStringList{"Текст у полі «Постачальник» довший за 250 символів!"});
    QCOMPARE(f.StringGrid1->currentColumn(), kColSupplier);
    QVERIFY(f.Lines().isEmpty());
  }

  // The client box and the text cells count characters as the database does
  // (code points): 126 emoji, 252 units of a QString, go into the client's 250
  // characters, the 251st letter does not; a paste is cut at its end and never
  // inside an emoji; a longer text already in a cell stays whole and may only
  // shrink.
  void typedTextsCountCharacters() {
    Fixture f;
    f.editor.PrepareNew();
    f.Show();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    QLineEdit* client = f.ComboBox5->lineEdit();
    f.ComboBox5->setFocus();
    TypeText(f.ComboBox5, emoji.repeated(126));
    QCOMPARE(f.ComboBox5->currentText(), emoji.repeated(126));
    QTest::keyClick(client, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(client, Qt::Key_Delete);
    TypeText(f.ComboBox5, QString(251, u'Ж'));
    QCOMPARE(f.ComboBox5->currentText(), QString(250, u'Ж'));
    QTest::keyClick(client, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(emoji + emoji);
    QTest::keyClick(client, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.ComboBox5->currentText(), QString(249, u'Ж') + emoji);

    // Name cells keep the same 250 code-point limit as the client box when typed and committed.
    f.TypeInCell(0, kColName, emoji.repeated(126));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.Cell(0, kColName), emoji.repeated(126));
    f.TypeInCell(1, kColName, QString(251, u'Н'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.Cell(1, kColName), QString(250, u'Н'));

    // The 260-letter text was put in without the filter. Typing at its end is refused, so it stays
    // 260. After one Backspace it is 259, still over the limit, and both new letters are refused:
    // the text may only shrink.
    f.editor.SetCellText(2, kColName, QString(260, u'Д'));
    f.StringGrid1->setCurrentCell(2, kColName);
    f.StringGrid1->setFocus();
    QTest::keyClick(f.StringGrid1, Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_End);
    TypeText(cell, "Д");
    QCOMPARE(cell->text(), QString(260, u'Д'));
    QTest::keyClick(cell, Qt::Key_Backspace);
    TypeText(cell, "ДД");
    QCOMPARE(cell->text(), QString(259, u'Д'));
  }

  // The order editor as the caller: the choice replaces the current cell of its
  // grid and nothing else.
  void orderEditorCells_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("name") << 1 << "Свічка";
    QTest::newRow("maker") << 2 << "NGK";
    QTest::newRow("supplier") << 10 << "Омега";
  }
  void orderEditorCells() {
    QFETCH(int, column);
    QFETCH(QString, chosen);
    Fixture f;
    Execute(f.t.db(), "execute procedure PROCNAMEZ(-1,:a)", {"Свічка"});
    Execute(f.t.db(), "execute procedure PROCBRAND(-1,:a)", {"NGK"});
    Execute(f.t.db(), ProcedureCall("PROCPOSTAVKA", 10), {"Омега"});
    TForm3& editor = f.editor;
    editor.PrepareNew();
    // Every cell of row 2 gets a distinct mark, so any cell the choice touches other than the
    // current one would show.
    for (int c = 0; c < kOrderColumns; ++c) editor.SetCellText(2, c, QString("старе %1").arg(c));
    f.StringGrid1->setCurrentCell(2, column);
    // The picker is given its caller and prepared directly, without being shown. A double-click on
    // the one exact match writes the choice into the grid's current cell.
    TForm4* picker = editor.LookupPicker();
    picker->SetCaller(kCallerOrderEditor, &editor);
    picker->Prepare();
    const QList<QTreeWidgetItem*> found =
        Find<QTreeWidget>(*picker, "ListView1")->findItems(chosen, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    emit Find<QTreeWidget>(*picker, "ListView1")->itemDoubleClicked(found.first(), 0);
    for (int c = 0; c < kOrderColumns; ++c)
      QCOMPARE(editor.CellText(2, c), c == column ? chosen : QString("старе %1").arg(c));
    QCOMPARE(f.StringGrid1->currentRow(), 2);
  }

  // The kit's parts go into the rows after the last one holding anything,
  // and touch only the first five cells there.
  void kitOrderingWritesAfterTheLastLine() {
    Fixture f;
    FakeKits kits;
    kits.lines = {{"K-2", "Колодки", "TRW", "Toyota camry", "1"},
                  {"F-1", "Фільтр", "Bosch", "Toyota camry", "1"}};
    f.editor.PrepareNew();
    f.Show();
    QVERIFY(!f.SpeedButton8->isEnabled());
    f.editor.SetKitOrdering(&kits);
    // The kit button follows whether a kit window is set: enabled with one and disabled again
    // after nullptr.
    QVERIFY(f.SpeedButton8->isEnabled());
    f.Line(0, "A1", "Свічка", "2", "10", "15");
    f.Line(1, "A2", "Помпа", "1", "100", "150");
    f.editor.SetCellText(3, kColNote, "примітка");  // a started line below a gap
    f.TypeInCell(5, kColCode, "X");                 // being typed when the button is pressed
    QTest::mouseClick(f.SpeedButton8, Qt::LeftButton);
    QCOMPARE(kits.opened, 1);
    QCOMPARE(kits.rows, 999);
    QCOMPARE(kits.first, 6);
    QCOMPARE(f.Cell(0, kColCode), QString("A1"));
    QCOMPARE(f.Cell(1, kColSalePrice), QString("150"));
    QCOMPARE(f.Cell(3, kColNote), QString("примітка"));
    QCOMPARE(f.Cell(5, kColCode), QString("X"));
    const QStringList expected[] = {{"K-2", "Колодки", "TRW", "Toyota camry", "1"},
                                    {"F-1", "Фільтр", "Bosch", "Toyota camry", "1"}};
    for (int i = 0; i < 2; ++i) {
      for (int c = 0; c < 5; ++c) QCOMPARE(f.Cell(6 + i, c), expected[i].at(c));
      for (int c = 5; c < kOrderColumns; ++c) QCOMPARE(f.Cell(6 + i, c), QString());
    }
    QCOMPARE(f.StringGrid1->currentRow(), 6);
    // The kit lines carry no prices, so the sales total stays 2 × 15 + 150 = 180,00.
    QCOMPARE(f.Label7->text(), QString("Сума продажу:180,00 Грн."));
    f.editor.SetKitOrdering(nullptr);
    QVERIFY(!f.SpeedButton8->isEnabled());
  }
};

ORVELA_TEST_MAIN(OrderEditorTest)
#include "test_order_editor.moc"
