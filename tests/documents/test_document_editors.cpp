// The three document editors through their controls over a real embedded
// database: opening, typing and summing lines, the checks in their order,
// saving a new and a stored document (or failing without losing anything),
// a key that is taken, removing a line, closing, and what a printout gets.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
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
#include "documents/DeliveryNoteEditor.h"
#include "documents/InvoiceEditor.h"
#include "documents/ReceiptEditor.h"
#include "lookup/LookupPicker.h"
#include "reports/PrintPreview.h"
#include "tests/documents/DocumentFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

// The declaration lets DocumentKind be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(documents::DocumentKind)

using namespace documents;

namespace {

// This equals the fake now that DocumentDatabase sets, so new documents open with this date.
const QDate may14(2026, 5, 14);

// The class records each kind it is asked to reload. The tests check that a new save adds nothing,
// while a re-save or a vanished document adds its kind.
class FakeJournal : public DocumentListView {
 public:
  void ReloadDocuments(DocumentKind kind) override { reloads << kind; }
  QList<DocumentKind> reloads;
};

// The editors are built after the DocumentDatabase base, so the database and the fake clock exist
// first. All three editors report to the same journal.
struct Fixture : DocumentDatabase {
  FakeJournal journal;
  TForm21 invoice{&journal};
  TForm25 note{&journal};
  TForm23 receipt{&journal};

  // Any kind that is neither an invoice nor a delivery note is treated as a receipt.
  DocumentEditor& Editor(DocumentKind kind) {
    if (kind == DocumentKind::Invoice) return invoice;
    if (kind == DocumentKind::DeliveryNote) return note;
    return receipt;
  }
  template <typename T>
  T* Get(DocumentKind kind, const char* name) {
    return Find<T>(Editor(kind), name);
  }
  const char* SaveButton(DocumentKind kind) {
    return kind == DocumentKind::Invoice        ? "SpeedButton7"
           : kind == DocumentKind::DeliveryNote ? "SpeedButton11"
                                                : "SpeedButton6";
  }
  const char* RemoveButton(DocumentKind kind) {
    return kind == DocumentKind::Invoice        ? "SpeedButton5"
           : kind == DocumentKind::DeliveryNote ? "SpeedButton9"
                                                : "SpeedButton3";
  }
  // The header a save needs: a recipient and payer, or a seller.
  void FillHeader(DocumentKind kind, const QString& party) {
    DocumentEditor& e = Editor(kind);
    if (kind == DocumentKind::Receipt) {
      Find<QLineEdit>(e, "Edit3")->setText(party);
    } else {
      Pick(Find<QComboBox>(e, "ComboBox1"), party);
    }
  }
  void Line(DocumentKind kind, int row, const QString& name, const QString& count,
            const QString& price) {
    DocumentEditor& e = Editor(kind);
    e.SetCellText(row, DocumentEditor::kName, name);
    e.SetCellText(row, DocumentEditor::kCode, "K-" + name);
    e.SetCellText(row, DocumentEditor::kUnit, "шт");
    e.SetCellText(row, DocumentEditor::kCount, count);
    e.SetCellText(row, DocumentEditor::kPrice, price);
    // Cells are written directly rather than typed. The sum is count times price with two
    // decimals, so count 2 and price 12,5 give 25,00.
    e.SetCellText(row, DocumentEditor::kSum,
                  FormatNumber(ParseNumber(count) * ParseNumber(price), 2));
  }
  void Show(DocumentKind kind) {
    DocumentEditor& e = Editor(kind);
    e.show();
    // Key clicks reach only the focused widget of the active window, so the editor is made active
    // and awaited.
    QApplication::setActiveWindow(&e);
    QVERIFY(QTest::qWaitForWindowActive(&e));
  }
  void Save(DocumentKind kind, int answer = MsgYes) {
    // The answer is queued before the click, so it answers the save question. By default the
    // answer is yes.
    fake::QueueAnswer(answer);
    Get<QToolButton>(kind, SaveButton(kind))->click();
  }
};

// The lists indexed by int(kind) below assume this order: invoice, then delivery note, then
// receipt.
void AddKinds() {
  QTest::addColumn<DocumentKind>("kind");
  QTest::newRow("invoice") << DocumentKind::Invoice;
  QTest::newRow("delivery note") << DocumentKind::DeliveryNote;
  QTest::newRow("receipt") << DocumentKind::Receipt;
}

// A receipt's party is the seller, the shop's name from the requisites. The other two kinds use a
// client.
QString PartyOf(DocumentKind kind) {
  return kind == DocumentKind::Receipt ? "Автодеталі" : "ТОВ Альфа";
}

}  // namespace

class DocumentEditorsTest : public QObject {
  Q_OBJECT
 private slots:
  // Messages left over by the previous test are dropped, so each test sees only its own.
  void init() { fake::TakeMessages(); }

  void invoiceOpensNew() {
    Fixture f;
    // With invoice 4 stored, a new invoice gets number 5, and the number cannot be edited.
    f.Store(DocumentKind::Invoice, may14, "4", "X", {"Фільтр"});
    f.invoice.PrepareNew();
    TForm21& e = f.invoice;
    QCOMPARE(e.windowTitle(), QString("Рахунок"));
    QCOMPARE(Find<QLineEdit>(e, "Edit1")->text(), QString("5"));
    QVERIFY(Find<QLineEdit>(e, "Edit1")->isReadOnly());
    auto* recipients = Find<QComboBox>(e, "ComboBox1");
    QCOMPARE(recipients->currentText(), QString("Клієнт"));
    // The four entries are the Клієнт placeholder followed by the three clients in sorted order,
    // with Коваль Олена first.
    QCOMPARE(recipients->count(), 4);
    QCOMPARE(recipients->itemText(1), QString("Коваль Олена"));
    QCOMPARE(Find<QLineEdit>(e, "Edit3")->text(),
             QString("Автодеталі,Київ, вул. Шевченка 1,044-123-45-67"));
    QCOMPARE(Find<QLineEdit>(e, "Edit9")->text(), QString());
    QCOMPARE(Find<QDateEdit>(e, "DateTimePicker1")->date(), may14);
    // The pay-by date is the document date plus three days: 14 May gives 17 May, and 1 June gives
    // 4 June.
    QCOMPARE(Find<QDateEdit>(e, "DateTimePicker2")->date(), QDate(2026, 5, 17));
    QCOMPARE(Find<QLabel>(e, "Label17")->text(), QString("Загальна сума: 0,00"));
    auto* grid = Find<QTableWidget>(e, "StringGrid1");
    QCOMPARE(grid->rowCount(), 998);
    QCOMPARE(grid->columnCount(), 7);
    QVERIFY(grid->isColumnHidden(6));
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Найменування"));
    QCOMPARE(grid->horizontalHeaderItem(5)->text(), QString("Сума"));
    QVERIFY(Find<QToolButton>(e, "SpeedButton6")->isEnabled());  // print
    // Choosing a recipient fills the payer; a new date moves the pay-by date.
    Pick(recipients, "ТОВ Альфа");
    QCOMPARE(Find<QLineEdit>(e, "Edit9")->text(), QString("ТОВ Альфа"));
    Find<QDateEdit>(e, "DateTimePicker1")->setDate(QDate(2026, 6, 1));
    QCOMPARE(Find<QDateEdit>(e, "DateTimePicker2")->date(), QDate(2026, 6, 4));
  }

  void receiptOpensNewWithTheShop() {
    Fixture f;
    f.receipt.PrepareNew();
    TForm23& e = f.receipt;
    QCOMPARE(Find<QLineEdit>(e, "Edit1")->text(), QString("1"));
    QVERIFY(!Find<QLineEdit>(e, "Edit1")->isReadOnly());
    QCOMPARE(Find<QLineEdit>(e, "Edit3")->text(), QString("Автодеталі"));
    QCOMPARE(Find<QLineEdit>(e, "Edit4")->text(), QString("Київ, вул. Шевченка 1"));
    QCOMPARE(Find<QLineEdit>(e, "Edit5")->text(), QString("044-123-45-67"));
    QCOMPARE(Find<QLineEdit>(e, "Edit19")->text(), QString("Автодеталі"));
    QCOMPARE(Find<QLineEdit>(e, "Edit7")->text(),
             QString("2.Деталь чиста без слідів встановлення"));
    // Conditions edited for one receipt stay for the next one of this run.
    Find<QLineEdit>(e, "Edit9")->setText("4.Повернення протягом 14 днів");
    e.PrepareNew();
    QCOMPARE(Find<QLineEdit>(e, "Edit9")->text(), QString("4.Повернення протягом 14 днів"));
  }

  void typingALineSumsIt_data() { AddKinds(); }
  void typingALineSumsIt() {
    QFETCH(DocumentKind, kind);
    Fixture f;
    DocumentEditor& e = f.Editor(kind);
    e.PrepareNew();
    f.Show(kind);
    auto* grid = f.Get<QTableWidget>(kind, "StringGrid1");
    // Each entry selects a cell, focuses the grid, types, and presses Return on whatever widget
    // then has focus, which is the cell's editor.
    auto type = [&](int row, int column, const QString& text) {
      grid->setCurrentCell(row, column);
      grid->setFocus();
      TypeText(grid, text);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    type(0, DocumentEditor::kName, "Фільтр");
    QCOMPARE(grid->currentColumn(), int(DocumentEditor::kCode));
    // The count 2шт keeps only 2 and the price 12.5 becomes 12,5, so the sum is 2 × 12,5 = 25,00.
    type(0, DocumentEditor::kCount, "2шт");
    type(0, DocumentEditor::kPrice, "12.5");
    QCOMPARE(e.CellText(0, DocumentEditor::kCount), QString("2"));
    QCOMPARE(e.CellText(0, DocumentEditor::kPrice), QString("12,5"));
    QCOMPARE(e.CellText(0, DocumentEditor::kSum), QString("25,00"));
    QCOMPARE(f.Get<QLabel>(kind, "Label17")->text(), QString("Загальна сума: 25,00"));
    // Enter in the sum column goes to the next row's name.
    grid->setCurrentCell(0, DocumentEditor::kSum);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), int(DocumentEditor::kName));
    // A row after a gap counts for nothing.
    f.Line(kind, 3, "Свічка", "1", "100");
    // Typing nothing and pressing Return only makes the editor recount. The total staying at 25,00
    // shows that row 3's 100 is left out, because rows 1 and 2 are empty.
    type(0, DocumentEditor::kCount, "");
    QCOMPARE(f.Get<QLabel>(kind, "Label17")->text(), QString("Загальна сума: 25,00"));
    // Enter in the last row's sum says the grid is full.
    grid->setCurrentCell(997, DocumentEditor::kSum);
    fake::TakeMessages();
    QTest::keyClick(grid, Qt::Key_Return);
    const QStringList warnings{"Внесено дані в останній рядок!", "Заповнено останній рядок!",
                               "Заповнено останній рядок таблиці!"};
    QCOMPARE(ShownTexts(), QStringList({warnings[int(kind)]}));
    QCOMPARE(grid->currentRow(), 997);
  }

  // A cell takes no more than its column holds, typed or pasted.
  void cellsTakeWhatTheirColumnsHold_data() { AddKinds(); }
  void cellsTakeWhatTheirColumnsHold() {
    QFETCH(DocumentKind, kind);
    Fixture f;
    DocumentEditor& e = f.Editor(kind);
    e.PrepareNew();
    f.Show(kind);
    auto* grid = f.Get<QTableWidget>(kind, "StringGrid1");
    auto type = [&](int column, const QString& text) {
      grid->setCurrentCell(0, column);
      grid->setFocus();
      TypeText(grid, text);
    };
    // The cell limits are 250 letters for the name and 100 for the unit and the code. The code
    // gets A plus 150 pasted ones, so it keeps A and 99 ones.
    type(DocumentEditor::kName, QString(251, u'Н'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(e.CellText(0, DocumentEditor::kName), QString(250, u'Н'));
    type(DocumentEditor::kUnit, QString(101, u'ш'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(e.CellText(0, DocumentEditor::kUnit), QString(100, u'ш'));
    type(DocumentEditor::kCode, "A");
    QGuiApplication::clipboard()->setText(QString(150, u'1'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(e.CellText(0, DocumentEditor::kCode), "A" + QString(99, u'1'));
  }

  void checksInTheirOrder_data() {
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    const auto inv = DocumentKind::Invoice;
    const auto note = DocumentKind::DeliveryNote;
    QTest::newRow("invoice, no recipient") << inv << ""
                                           << ""
                                           << "" << false << "Вкажіть отримувача!"
                                           << "Увага!";
    // The Клієнт placeholder counts as no recipient, even with everything else filled.
    QTest::newRow("invoice, placeholder") << inv << "Клієнт"
                                          << "П"
                                          << "S" << true << "Вкажіть отримувача!"
                                          << "Увага!";
    QTest::newRow("invoice, no payer") << inv << "ТОВ Альфа"
                                       << ""
                                       << "" << false << "Вкажіть платника!"
                                       << "Увага!";
    QTest::newRow("invoice, no supplier") << inv << "ТОВ Альфа"
                                          << "П"
                                          << "" << false << "Вкажіть постачальника!"
                                          << "Увага!";
    QTest::newRow("invoice, no goods") << inv << "ТОВ Альфа"
                                       << "П"
                                       << "S" << false << "Нема товару!"
                                       << "Увага!";
    QTest::newRow("note, placeholder") << note << "Клієнт"
                                       << "П"
                                       << "S" << true << "Вкажіть отримувача!"
                                       << "Помилка";
    QTest::newRow("note, no payer") << note << "ТОВ Альфа"
                                    << ""
                                    << "S" << true << "Вкажіть платника!"
                                    << "Помилка";
    QTest::newRow("note, no supplier") << note << "ТОВ Альфа"
                                       << "П"
                                       << "" << true << "Вкажіть постачальника!"
                                       << "Помилка";
    QTest::newRow("note, no goods") << note << "ТОВ Альфа"
                                    << "П"
                                    << "S" << false << "Внесіть товар!"
                                    << "Помилка";
    QTest::newRow("receipt, no seller") << DocumentKind::Receipt << ""
                                        << ""
                                        << "" << true << "Вкажіть продавця!"
                                        << "Увага!";
    QTest::newRow("receipt, no goods") << DocumentKind::Receipt << ""
                                       << ""
                                       << "Автодеталі" << false << "Внесіть товар!"
                                       << "Увага!";
  }
  void checksInTheirOrder() {
    QFETCH(DocumentKind, kind);
    QFETCH(QString, recipient);
    QFETCH(QString, payer);
    QFETCH(QString, supplier);
    QFETCH(bool, line);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Fixture f;
    DocumentEditor& e = f.Editor(kind);
    e.PrepareNew();
    if (kind == DocumentKind::Receipt) {
      Find<QLineEdit>(e, "Edit3")->setText(supplier);
    } else {
      // The recipient is set as edit text, so the placeholder can be given as typed text.
      Find<QComboBox>(e, "ComboBox1")->setEditText(recipient);
      // The payer field is Edit9 on an invoice and Edit4 on a delivery note. The supplier field is
      // Edit3 on an invoice and Edit5 on a delivery note.
      Find<QLineEdit>(e, kind == DocumentKind::Invoice ? "Edit9" : "Edit4")->setText(payer);
      Find<QLineEdit>(e, kind == DocumentKind::Invoice ? "Edit3" : "Edit5")->setText(supplier);
    }
    if (line) f.Line(kind, 0, "Фільтр", "1", "10");
    // No answer is queued because a failed check returns before the save question. The single
    // message expected below relies on this.
    f.Get<QToolButton>(kind, f.SaveButton(kind))->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, message);
    QCOMPARE(shown[0].caption, caption);
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QCOMPARE(f.StoredRows(kind), QStringList());
  }

  void savesNew_data() { AddKinds(); }
  void savesNew() {
    QFETCH(DocumentKind, kind);
    Fixture f;
    DocumentEditor& e = f.Editor(kind);
    e.PrepareNew();
    f.Show(kind);
    f.FillHeader(kind, PartyOf(kind));
    f.Line(kind, 0, "Фільтр", "2", "12,5");
    f.Line(kind, 1, "Свічка", "4", "80");
    // Row 3 follows empty rows 1 and 2, so it is not saved. Only two lines are stored.
    f.Line(kind, 3, "Забутий", "1", "1");  // below a gap: not a line
    // "No" to the question stores nothing and keeps the editor as it is.
    f.Save(kind, MsgNo);
    QCOMPARE(f.StoredRows(kind), QStringList());
    QVERIFY(e.isVisible());
    // The message sequence shows the question twice, once for the no and once for the yes, and
    // then the kind's success message.
    f.Save(kind);
    const QStringList questions{"Зберегти рахунок?", "Зберегти накладну?",
                                "Зберегти товарний чек?"};
    const QStringList saved{"Рахунок збережено", "Накладна збережена", "Товарний чек збережено"};
    QCOMPARE(ShownTexts(),
             QStringList({questions[int(kind)], questions[int(kind)], saved[int(kind)]}));
    QVERIFY(e.Saved());
    QVERIFY(!e.isVisible());
    // With no stored document of the kind, the number is 1. The lines are numbered 1 and 2 in grid
    // order.
    QCOMPARE(f.StoredRows(kind), QStringList({"14.05.2026|1|" + PartyOf(kind) + "|1|Фільтр",
                                              "14.05.2026|1|" + PartyOf(kind) + "|2|Свічка"}));
    QVERIFY(f.journal.reloads.isEmpty());  // a new document is not in the list
    const StoredDocument doc = LoadDocument(kind, MakeKey(may14, "1", PartyOf(kind)));
    // The price and sum come back as 80 and 320, not in the grid's two-decimal form.
    QCOMPARE(doc.lines[1].price, QString("80"));
    QCOMPARE(doc.lines[1].sum, QString("320"));
  }

  void savesStored_data() { AddKinds(); }
  // A stored document opens with its lines in order, and a re-save under a
  // changed party replaces it and refreshes the journal's list.
  void savesStored() {
    QFETCH(DocumentKind, kind);
    Fixture f;
    // A second document, number 8, is stored after number 7, so its row has the lower ID once
    // number 7 is saved again.
    f.Store(kind, may14, "7", PartyOf(kind), {"Фільтр", "Свічка", "Ремінь"});
    f.Store(kind, may14, "8", "Інший", {"Колодки"});
    DocumentEditor& e = f.Editor(kind);
    QVERIFY(e.PrepareStored(MakeKey(may14, "7", PartyOf(kind))));
    QVERIFY(e.StoredMode());
    QCOMPARE(f.Get<QLineEdit>(kind, "Edit1")->text(), QString("7"));
    QCOMPARE(e.CellText(2, DocumentEditor::kName), QString("Ремінь"));
    QVERIFY(!e.CellText(0, DocumentEditor::kId).isEmpty());
    // The total is 30,00, three lines of 10 each, and every loaded line carries its ID in the
    // hidden column.
    QCOMPARE(f.Get<QLabel>(kind, "Label17")->text(), QString("Загальна сума: 30,00"));
    f.Show(kind);
    f.FillHeader(kind, "Коваль Олена");
    e.SetCellText(1, DocumentEditor::kCount, "3");
    f.Save(kind);
    QVERIFY(e.Saved());
    QCOMPARE(f.journal.reloads, QList<DocumentKind>({kind}));
    QStringList rows = f.StoredRows(kind);
    // The re-save replaced number 7's three rows with three new ones under the new party. Ordered
    // by ID, number 8's row comes first, hence mid(1).
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.mid(1), QStringList({"14.05.2026|7|Коваль Олена|1|Фільтр",
                                       "14.05.2026|7|Коваль Олена|2|Свічка",
                                       "14.05.2026|7|Коваль Олена|3|Ремінь"}));
    QCOMPARE(LoadDocument(kind, MakeKey(may14, "7", "Коваль Олена")).lines[1].count, QString("3"));
  }

  void failedSaveKeepsEverything_data() { AddKinds(); }
  // A line the database refuses: the error under "Помилка", no success
  // message, the stored document as it was, the editor open with what was
  // typed and still asking before it closes.
  void failedSaveKeepsEverything() {
    QFETCH(DocumentKind, kind);
    Fixture f;
    f.Store(kind, may14, "1", PartyOf(kind), {"Фільтр", "Свічка"});
    const QStringList before = f.StoredRows(kind);
    // The trigger refuses only a line named ЗБІЙ, so the first line of the save is accepted and a
    // later one fails.
    DbScript(f.t.db().IBDatabase1)
        .Run(
            QString("CREATE EXCEPTION LINE_REFUSED 'Рядок відхилено';\nSET TERM ^ ;\n"
                    "CREATE TRIGGER REFUSE_LINE FOR %1 BEFORE INSERT AS BEGIN\n"
                    "  IF (NEW.ZNAMES = 'ЗБІЙ') THEN EXCEPTION LINE_REFUSED;\nEND^\nSET TERM ; ^\n")
                .arg(TableOf(kind).table));
    DocumentEditor& e = f.Editor(kind);
    QVERIFY(e.PrepareStored(MakeKey(may14, "1", PartyOf(kind))));
    f.Show(kind);
    // ЗБІЙ replaces Свічка in row 1. Ремінь in row 2 checks that the text typed after the refused
    // line is kept.
    f.Line(kind, 1, "ЗБІЙ", "1", "5");
    f.Line(kind, 2, "Ремінь", "1", "5");
    f.Save(kind);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, QString("Помилка"));
    QVERIFY2(shown[1].text.contains("Рядок відхилено"), qPrintable(shown[1].text));
    QCOMPARE(shown[1].icon, MsgIcon::Error);
    // The stored rows are unchanged, including the original Свічка. The failed save must not leave
    // the document half replaced.
    QCOMPARE(f.StoredRows(kind), before);
    QVERIFY(!e.Saved());
    QVERIFY(e.isVisible());
    QCOMPARE(e.CellText(2, DocumentEditor::kName), QString("Ремінь"));
    QVERIFY(f.journal.reloads.isEmpty());
    // Closing still asks; "No" keeps the editor open.
    fake::QueueAnswer(MsgNo);
    e.close();
    QVERIFY(e.isVisible());
    const QStringList closeQuestions{"Закрити без збереження рахунку?",
                                     "Закрити без збереження накладної?",
                                     "Закрити без збереження чеку?"};
    QCOMPARE(ShownTexts(), QStringList({closeQuestions[int(kind)]}));
    fake::QueueAnswer(MsgYes);
    e.close();
    QVERIFY(!e.isVisible());
  }

  // A receipt typed with the number of a stored one of the same date and
  // seller is refused instead of merged; an invoice whose number another
  // workstation took gets the next one.
  void takenKeyIsRefused() {
    Fixture f;
    f.Store(DocumentKind::Receipt, may14, "15", "Автодеталі", {"Фільтр"});
    f.receipt.PrepareNew();
    f.Show(DocumentKind::Receipt);
    Find<QLineEdit>(f.receipt, "Edit1")->setText("15");
    f.Line(DocumentKind::Receipt, 0, "Свічка", "1", "5");
    f.Save(DocumentKind::Receipt);
    const QStringList shown = ShownTexts();
    QCOMPARE(shown.size(), 2);
    // The first message is the save question and the second is the refusal. The stored receipt
    // number 15 keeps its single line.
    QVERIFY2(shown[1].contains("уже збережено"), qPrintable(shown[1]));
    QVERIFY(!f.receipt.Saved());
    QCOMPARE(f.StoredRows(DocumentKind::Receipt),
             QStringList({"14.05.2026|15|Автодеталі|1|Фільтр"}));

    f.invoice.PrepareNew();
    f.Show(DocumentKind::Invoice);
    f.FillHeader(DocumentKind::Invoice, "ТОВ Альфа");
    f.Line(DocumentKind::Invoice, 0, "Свічка", "1", "5");
    // An invoice with the same date, party and number 1 is stored after the editor took number 1,
    // as another workstation would do.
    f.Store(DocumentKind::Invoice, may14, "1", "ТОВ Альфа", {"Фільтр"});  // elsewhere, meanwhile
    f.Save(DocumentKind::Invoice);
    QVERIFY(!f.invoice.Saved());
    // The refused save moves the number to 2, and a second save with number 2 succeeds.
    QCOMPARE(Find<QLineEdit>(f.invoice, "Edit1")->text(), QString("2"));
    f.Save(DocumentKind::Invoice);
    QVERIFY(f.invoice.Saved());
    QCOMPARE(f.StoredRows(DocumentKind::Invoice).size(), 2);
  }

  void removeLine_data() { AddKinds(); }
  // The rows below move up, the grid keeps its 998 lines, the total follows.
  void removeLine() {
    QFETCH(DocumentKind, kind);
    Fixture f;
    DocumentEditor& e = f.Editor(kind);
    e.PrepareNew();
    f.Line(kind, 0, "Фільтр", "1", "10");
    f.Line(kind, 1, "Свічка", "1", "20");
    f.Line(kind, 2, "Ремінь", "1", "30");
    auto* grid = f.Get<QTableWidget>(kind, "StringGrid1");
    auto* remove = f.Get<QToolButton>(kind, f.RemoveButton(kind));
    grid->setCurrentCell(1, DocumentEditor::kCount);
    fake::QueueAnswer(MsgNo);
    remove->click();
    // The question shows the line's name in lower case followed by its code. Answering no leaves
    // the line in place.
    QCOMPARE(ShownTexts(), QStringList({"Видалити свічка K-Свічка?"}));
    QCOMPARE(e.CellText(1, DocumentEditor::kName), QString("Свічка"));
    // Removing row 1 twice removes Свічка and then Ремінь, which has moved up into row 1. The grid
    // keeps 998 rows each time.
    for (int i = 0; i < 2; ++i) {
      fake::QueueAnswer(MsgYes);
      grid->setCurrentCell(1, DocumentEditor::kCount);
      remove->click();
      QCOMPARE(grid->rowCount(), 998);
    }
    QCOMPARE(e.CellText(0, DocumentEditor::kName), QString("Фільтр"));
    QCOMPARE(e.CellText(1, DocumentEditor::kName), QString());
    QCOMPARE(f.Get<QLabel>(kind, "Label17")->text(), QString("Загальна сума: 10,00"));
    // The last line still takes text after the removals.
    e.SetCellText(997, DocumentEditor::kName, "Останній");
    QCOMPARE(e.CellText(997, DocumentEditor::kName), QString("Останній"));
    e.PrepareNew();
    QCOMPARE(grid->rowCount(), 998);
  }

  void picker_data() {
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("listed");
    for (int k = 0; k < 3; ++k) {
      const QByteArray kind = QByteArray::number(k);
      QTest::newRow(kind + ", name")
          << DocumentKind(k) << int(DocumentEditor::kName) << "Свічка|Фільтр масляний";
      QTest::newRow(kind + ", unit") << DocumentKind(k) << int(DocumentEditor::kUnit) << "к-т|шт.";
      // The code column has no picker, so its button is hidden and the test stops there.
      QTest::newRow(kind + ", code") << DocumentKind(k) << int(DocumentEditor::kCode) << "";
    }
  }
  // The "..." button of a name or unit cell lists the goods names or the
  // units, and the choice goes into the cell.
  void picker() {
    QFETCH(DocumentKind, kind);
    QFETCH(int, column);
    QFETCH(QString, listed);
    Fixture f;
    // The names and units are inserted in a different order from the expected listing, so the
    // listing's order comes from the picker.
    for (const char* n : {"Фільтр масляний", "Свічка"})
      Execute(f.t.db(), "execute procedure PROCNAMEZ(-1,:a)", {QString::fromUtf8(n)});
    for (const char* n : {"шт.", "к-т"})
      Execute(f.t.db(), "execute procedure PROCEDIZMLIST(-1,:a)", {QString::fromUtf8(n)});
    DocumentEditor& e = f.Editor(kind);
    e.PrepareNew();
    f.Show(kind);
    auto* grid = f.Get<QTableWidget>(kind, "StringGrid1");
    auto* button = f.Get<QToolButton>(kind, "BitBtn1");
    grid->setCurrentCell(2, column);
    QCOMPARE(button->isVisible(), !listed.isEmpty());
    if (listed.isEmpty()) return;
    const QRect cell = grid->visualRect(grid->model()->index(2, column));
    // The button sits at the right edge of the cell, 21 pixels wide: x is the cell's right edge
    // plus 1, minus 21.
    QCOMPARE(button->x(), cell.right() + 1 - 21);
    QString shown;
    // The timer is queued before the click and fires while the picker is open. It records the
    // list, then double-clicks the first item to choose it.
    QTimer::singleShot(0, &e, [&e, &shown] {
      auto* list = Find<QTreeWidget>(*e.LookupPicker(), "ListView1");
      shown = ListTexts(list).join('|');
      emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(shown, listed);
    // The cell receives the first listed entry.
    QCOMPARE(e.CellText(2, column), listed.section('|', 0, 0));
  }

  // Each editor's print button opens its printout's preview with the lines
  // as the editor shows them, saved or not.
  void printButtonOpensThePreview_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("invoice") << int(DocumentKind::Invoice) << "SpeedButton6" << true;
    QTest::newRow("delivery note") << int(DocumentKind::DeliveryNote) << "SpeedButton10" << true;
    QTest::newRow("receipt") << int(DocumentKind::Receipt) << "SpeedButton5" << false;
  }
  void printButtonOpensThePreview() {
    QFETCH(int, kind);
    QFETCH(QString, button);
    QFETCH(bool, maximised);
    Fixture f;
    const auto k = DocumentKind(kind);
    DocumentEditor* editor = &f.Editor(k);
    editor->PrepareNew();
    f.Line(k, 0, "Фільтр", "2", "12,5");
    QString caption;
    int pages = 0;
    bool shownMaximised = false;
    // The timer is parented to the editor and checks every 10 ms for the active modal window. It
    // acts only once the preview is visible, records what is checked below, and closes the preview
    // so the click can return.
    auto* timer = new QTimer(editor);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, editor, [&, timer] {
      auto* preview = qobject_cast<report::PrintPreviewWindow*>(QApplication::activeModalWidget());
      if (!preview || !preview->isVisible()) return;
      timer->stop();
      caption = preview->windowTitle();
      pages = preview->PageCount();
      shownMaximised = preview->isMaximized();
      preview->close();
    });
    timer->start();
    Find<QToolButton>(*editor, qPrintable(button))->click();
    // The timer is deleted right after the click, so it cannot fire during a later test.
    delete timer;
    // The caption begins with a space, and the single line fits on one page. Only the receipt
    // preview opens unmaximised.
    QCOMPARE(caption, QString(" Предпросмотр печати"));
    QCOMPARE(pages, 1);
    QCOMPARE(shownMaximised, maximised);
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void printData() {
    Fixture f;
    f.receipt.PrepareNew();
    f.Line(DocumentKind::Receipt, 0, "Фільтр", "2", "1234.5");
    f.Line(DocumentKind::Receipt, 1, "Свічка", "1", "100");
    ReceiptPrintData r = f.receipt.PrintData();
    QCOMPARE(r.lines.size(), 2);
    QCOMPARE(r.lines[0].description, QString("Фільтр K-Фільтр"));
    // The price 1234.5 prints as 1 234,50 with a no-break space as the group separator. The total
    // is 2 × 1234,5 + 100 = 2 569,00.
    QCOMPARE(r.lines[0].price, "1" + QString(QChar(0xA0)) + "234,50");
    QCOMPARE(r.lines[1].price, QString("100,00"));
    QCOMPARE(r.total, "2" + QString(QChar(0xA0)) + "569,00");
    QCOMPARE(r.seller, QString("Автодеталі"));
    QCOMPARE(r.date, QDate(2026, 5, 14));
    Find<QCheckBox>(f.receipt, "CheckBox1")->setChecked(true);
    // With CheckBox1 checked, the description drops the code and keeps only the name.
    QCOMPARE(f.receipt.PrintData().lines[0].description, QString("Фільтр"));

    f.invoice.PrepareNew();
    f.Line(DocumentKind::Invoice, 0, "Фільтр", "2", "12,5");
    const InvoicePrintData i = f.invoice.PrintData();
    QCOMPARE(i.lines[0].number, QString("1"));
    // The invoice keeps the price as typed, 12,5, and gives the sum and totals two decimals, with
    // a tax of 0. The pay-by date is 14 May plus three days.
    QCOMPARE(i.lines[0].price, QString("12,5"));
    QCOMPARE(i.lines[0].sum, QString("25,00"));
    QCOMPARE(i.total, QString("25,00"));
    QCOMPARE(i.grandTotal, QString("25,00"));
    QCOMPARE(i.tax, QString("0"));
    QCOMPARE(i.payBy, QDate(2026, 5, 17));
  }

  // A document deleted elsewhere since the list was filled: said, and the list refreshed.
  void storedDocumentGone() {
    Fixture f;
    // No document matches the key, so PrepareStored fails with one message and asks the journal to
    // reload its delivery notes.
    QVERIFY(!f.note.PrepareStored(MakeKey(may14, "3", "Немає")));
    QCOMPARE(f.journal.reloads, QList<DocumentKind>({DocumentKind::DeliveryNote}));
    QCOMPARE(ShownTexts().size(), 1);
  }
};

ORVELA_TEST_MAIN(DocumentEditorsTest)
#include "test_document_editors.moc"
