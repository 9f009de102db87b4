// The document journal through its controls over a real embedded database:
// the month lists of the three tabs, the period boxes, searching in either
// letter case, the total, deleting, opening a document, one row per key as
// the editors see it, and the list refreshed when an editor re-saves.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Formats.h"
#include "documents/DocumentJournal.h"
#include "documents/InvoiceEditor.h"
#include "tests/documents/DocumentFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// The day of document "2" in every kind; tests that need that document's key build it from this
// date.
const QDate may14(2026, 5, 14);
// A no-break space. The amount format puts it between thousands, so 1234,5 is listed as "1", then
// this character, then "234,50".
const QString nb = QString(QChar(0xA0));

// Keeps every key that the journal asks to open, so tests can check what a button or a double
// click opened. Requests for a new document do nothing.
class FakeEditor : public DocumentEditorLauncher {
 public:
  void OpenNewDocument() override {}
  void OpenStoredDocument(const documents::DocumentKey& key) override { opened << key; }
  QList<documents::DocumentKey> opened;
};

// Three fake editors feed the journal, one per tab. Each of the three kinds gets the same four
// documents: two in may14's month, one on the last day of the month before, and one in may14's
// month a year earlier.
struct Fixture : DocumentDatabase {
  // The editor's index matches the tab index: invoices, delivery notes, receipts.
  FakeEditor editors[3];
  TForm42 w;
  QTabWidget* pages = Find<QTabWidget>(w, "PageControl1");
  // The lists are in tab order. The third tab's list is named ListView4.
  QTreeWidget* lists[3] = {Find<QTreeWidget>(w, "ListView1"), Find<QTreeWidget>(w, "ListView2"),
                           Find<QTreeWidget>(w, "ListView4")};
  QComboBox* month = Find<QComboBox>(w, "ComboBox3");
  QLineEdit* year = Find<QLineEdit>(w, "Edit2");
  QLineEdit* search = Find<QLineEdit>(w, "Edit1");

  Fixture() {
    w.SetEditors(&editors[0], &editors[1], &editors[2]);
    for (int k = 0; k < 3; ++k) {
      const auto kind = documents::DocumentKind(k);
      // Document "1" has two lines and is listed at 200,00, so the amount given here is counted
      // once per line.
      Store(kind, QDate(2026, 5, 1), "1", "Петренко Іван", {"Фільтр", "Свічка"}, "100");
      Store(kind, may14, "2", "ТОВ Альфа", {"Ремінь"}, "1234,5");
      Store(kind, QDate(2026, 4, 30), "3", "Коваль Олена", {"Колодки"});
      // Lies a year back, so only a year step or a search that spans other months reaches it.
      Store(kind, QDate(2025, 5, 2), "4", "Abc", {"Колодки"});
    }
  }
  QToolButton* Button(const char* name) { return Find<QToolButton>(w, name); }
  // Search typing needs an active window with keyboard focus. Tests that only click buttons skip
  // this.
  void Show() {
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }
  // Returns the four column texts of row i in one tab's list: date, number, party, amount.
  QStringList Row(int kind, int i) {
    QStringList out;
    for (int c = 0; c < 4; ++c) out << lists[kind]->topLevelItem(i)->text(c);
    return out;
  }
};

}  // namespace

class DocumentJournalTest : public QObject {
  Q_OBJECT
 private slots:
  // Drops messages left over from the previous test, so each test sees only its own.
  void init() { fake::TakeMessages(); }

  void monthLists() {
    Fixture f;
    f.w.Prepare();
    QCOMPARE(f.w.windowTitle(), QString("Журнал виписок"));
    QCOMPARE(f.pages->currentIndex(), 0);
    QCOMPARE(f.pages->tabText(2), QString("Товарні чеки"));
    QCOMPARE(f.month->currentText(), QString("Травень"));
    QCOMPARE(f.year->text(), QString("2026"));
    QVERIFY(f.year->isReadOnly());
    QCOMPARE(ListTexts(f.lists[0], 0), QStringList({"01.05.2026", "14.05.2026"}));
    QCOMPARE(f.Row(0, 1), QStringList({"14.05.2026", "2", "ТОВ Альфа", "1" + nb + "234,50"}));
    QCOMPARE(f.Row(0, 0)[3], QString("200,00"));
    // Each tab loads its list only when it is shown, so the second tab's list stays empty here.
    QCOMPARE(f.lists[1]->topLevelItemCount(), 0);  // loaded when its tab is shown
    f.pages->setCurrentIndex(2);
    QCOMPARE(ListTexts(f.lists[2], 1), QStringList({"1", "2"}));
    // Setting the index does not emit activated, so the test emits it to reload. Index 4 is the
    // starting month, so index 3 is the month before.
    f.month->setCurrentIndex(3);
    emit f.month->activated(3);
    QCOMPARE(ListTexts(f.lists[2], 0), QStringList({"30.04.2026"}));
    // The spinner steps the year and reloads, within 1990-2099.
    f.month->setCurrentIndex(4);
    Find<QToolButton>(f.w, "UpDown1Down")->click();
    QCOMPARE(f.year->text(), QString("2025"));
    QCOMPARE(ListTexts(f.lists[2], 2), QStringList({"Abc"}));
    // "Перегляд за місяць" goes back to today's month.
    f.Button("SpeedButton4")->click();
    QCOMPARE(f.year->text(), QString("2026"));
    QCOMPARE(f.month->currentIndex(), 4);
    QCOMPARE(f.lists[2]->topLevelItemCount(), 2);
    // 2099 is the top of the range, so the Up step leaves the year as it is.
    f.year->setText("2099");
    Find<QToolButton>(f.w, "UpDown1Up")->click();
    QCOMPARE(f.year->text(), QString("2099"));
  }

  // Two spellings of one key are one row; opening and deleting it take both,
  // and nothing of another payer's document with the same number.
  void oneRowPerKey() {
    Fixture f;
    // Same date and number, with the payer in lower case. This row adds 10,00 to the merged
    // amount: 1234,50 + 10,00 = 1244,50.
    f.RawRow(documents::DocumentKind::Invoice, may14, "2", "тов альфа", "Фільтр", 10, 2);
    // Same date and number, but a different payer. It has its own key and its own row, which makes
    // three rows.
    f.Store(documents::DocumentKind::Invoice, may14, "2", "Коваль Олена", {"Свічка"});
    f.w.Prepare();
    QCOMPARE(f.lists[0]->topLevelItemCount(), 3);
    QVERIFY(SelectRow(f.lists[0], 2, "ТОВ Альфа"));
    QCOMPARE(f.Row(0, f.lists[0]->indexOfTopLevelItem(f.lists[0]->currentItem()))[3],
             "1" + nb + "244,50");
    // The key the journal opens equals one made with the payer in upper case, so both spellings
    // reach the same key.
    f.Button("SpeedButton2")->click();
    QCOMPARE(f.editors[0].opened,
             QList<documents::DocumentKey>({documents::MakeKey(may14, "2", "ТОВ АЛЬФА")}));
    // Loading by that key returns the line of each spelling: one from Store and one from RawRow.
    QCOMPARE(documents::LoadDocument(documents::DocumentKind::Invoice, f.editors[0].opened[0])
                 .lines.size(),
             2);
    // A double click opens it too.
    emit f.lists[0]->itemDoubleClicked(f.lists[0]->currentItem(), 0);
    QCOMPARE(f.editors[0].opened.size(), 2);

    // Answers the next confirmation question with Yes.
    fake::QueueAnswer(MsgYes);
    f.Button("SpeedButton6")->click();
    QCOMPARE(ShownTexts(), QStringList({"Видалити рахунок №2?"}));
    QCOMPARE(ListTexts(f.lists[0], 2), QStringList({"Петренко Іван", "Коваль Олена"}));
    QVERIFY(!documents::DocumentExists(documents::DocumentKind::Invoice,
                                       documents::MakeKey(may14, "2", "тов альфа")));
    QVERIFY(documents::DocumentExists(documents::DocumentKind::Invoice,
                                      documents::MakeKey(may14, "2", "Коваль Олена")));
  }

  void deleteAsksFirst() {
    Fixture f;
    f.w.Prepare();
    f.pages->setCurrentIndex(1);
    // Without a selected row nothing happens.
    f.Button("SpeedButton6")->click();
    f.Button("SpeedButton2")->click();
    QCOMPARE(ShownTexts(), QStringList());
    QVERIFY(f.editors[1].opened.isEmpty());
    QVERIFY(SelectRow(f.lists[1], 1, "1"));
    // A No answer leaves both rows in the list and the document in the database.
    fake::QueueAnswer(MsgNo);
    f.Button("SpeedButton6")->click();
    QCOMPARE(ShownTexts(), QStringList({"Видалити накладну №1?"}));
    QCOMPARE(f.lists[1]->topLevelItemCount(), 2);
    QVERIFY(documents::DocumentExists(documents::DocumentKind::DeliveryNote,
                                      documents::MakeKey(QDate(2026, 5, 1), "1", "Петренко Іван")));
    f.pages->setCurrentIndex(2);
    QVERIFY(SelectRow(f.lists[2], 1, "2"));
    fake::QueueAnswer(MsgYes);
    f.Button("SpeedButton6")->click();
    // The question names the document type of the current tab: invoice, delivery note, receipt.
    QCOMPARE(ShownTexts(), QStringList({"Видалити тов.чек №2?"}));
    QCOMPARE(ListTexts(f.lists[2], 1), QStringList({"1"}));
    // A delete that fails says why and keeps the row.
    QVERIFY(SelectRow(f.lists[2], 1, "1"));
    // Closing the connection makes the next delete fail. The messages are the confirmation first,
    // then the error.
    f.t.db().IBDatabase1.Close();
    fake::QueueAnswer(MsgYes);
    f.Button("SpeedButton6")->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, QString("Помилка"));
    QCOMPARE(shown[1].icon, MsgIcon::Error);
    QVERIFY2(shown[1].text.contains("Немає з'єднання"), qPrintable(shown[1].text));
    QCOMPARE(ListTexts(f.lists[2], 1), QStringList({"1"}));
  }

  // A refused delete: the journal shows the database's reason and keeps the row.
  void refusedDeleteKeepsTheRow() {
    Fixture f;
    // From here on the database refuses deletes of invoices, so the delete fails after the Yes
    // answer.
    f.RefuseDeletes(documents::DocumentKind::Invoice);
    f.w.Prepare();
    QVERIFY(SelectRow(f.lists[0], 1, "2"));
    fake::QueueAnswer(MsgYes);
    f.Button("SpeedButton6")->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString("Видалити рахунок №2?"));
    QCOMPARE(shown[1].caption, QString("Помилка"));
    QVERIFY2(shown[1].text.contains("Видалення відхилено"), qPrintable(shown[1].text));
    QCOMPARE(ListTexts(f.lists[0], 1), QStringList({"1", "2"}));
    QVERIFY(documents::DocumentExists(documents::DocumentKind::Invoice,
                                      documents::MakeKey(may14, "2", "ТОВ Альфа")));
  }

  void total() {
    Fixture f;
    f.w.Prepare();
    // The total covers the month's listed invoices: 200,00 + 1234,50 = 1434,50, with a no-break
    // space between thousands.
    f.Button("SpeedButton5")->click();
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, "Загальна сума: 1" + nb + "434,50");
    QCOMPARE(shown[0].caption, QString("Інформація"));
    // Index 0 is a month with no documents, so the total is 0,00.
    f.month->setCurrentIndex(0);
    emit f.month->activated(0);
    f.Button("SpeedButton5")->click();
    QCOMPARE(ShownTexts(), QStringList({"Загальна сума: 0,00"}));
  }

  // Each row is tab, search text, expected parties. The rows show that search ignores letter case
  // in both alphabets. They also show it matches numbers and reaches documents outside the shown
  // month: "3" lies in the month before, "Abc" a year back.
  void search_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parties");
    QTest::newRow("invoices, Cyrillic lower") << 0 << "альфа" << QStringList{"ТОВ Альфа"};
    QTest::newRow("invoices, Cyrillic upper") << 0 << "ПЕТРЕНКО" << QStringList{"Петренко Іван"};
    QTest::newRow("invoices, Latin upper") << 0 << "ABC" << QStringList{"Abc"};
    QTest::newRow("notes, Latin lower") << 1 << "abc" << QStringList{"Abc"};
    QTest::newRow("notes, by number") << 1 << "3" << QStringList{"Коваль Олена"};
    QTest::newRow("receipts, Cyrillic mixed") << 2 << "іВАН" << QStringList{"Петренко Іван"};
    QTest::newRow("receipts, by seller")
        << 2 << "о" << QStringList{"Коваль Олена", "Петренко Іван", "ТОВ Альфа"};
  }
  void search() {
    QFETCH(int, tab);
    QFETCH(QString, text);
    QFETCH(QStringList, parties);
    Fixture f;
    f.w.Prepare();
    f.Show();
    f.pages->setCurrentIndex(tab);
    // The box shows this prompt until the first key is typed.
    QCOMPARE(f.search->text(), QString("Пошук..."));
    // The first key replaces the prompt; Enter searches.
    f.search->setFocus();
    TypeText(f.search, text);
    QCOMPARE(f.search->text(), text);
    QTest::keyClick(f.search, Qt::Key_Return);
    QStringList found = ListTexts(f.lists[tab], 2);
    // The first two tabs are sorted before comparing. The receipts list must already be in the
    // expected order.
    if (tab != 2) found.sort();
    QCOMPARE(found, parties);
    // Searching leaves the month box as it was.
    QCOMPARE(f.month->currentText(), QString("Травень"));
  }

  void searchNeedsText() {
    Fixture f;
    f.w.Prepare();
    // The first click finds the prompt still in the box, the second an empty box. Both count as no
    // text, so two warnings follow.
    f.Button("SpeedButton3")->click();
    f.search->clear();
    f.Button("SpeedButton3")->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString("Вкажіть дані для пошуку!"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
  }

  // An invoice re-saved from its editor shows its new total in the list.
  void resavingRefreshesTheTab() {
    Fixture f;
    // The editor is given the journal as its parent widget before it opens the selected invoice.
    TForm21 editor(&f.w);
    f.w.Prepare();
    QVERIFY(SelectRow(f.lists[0], 1, "2"));
    // Opens the stored invoice under the key of the row just selected.
    QVERIFY(editor.PrepareStored(*f.w.SelectedKey()));
    editor.show();
    // Document "2" has one line, so setting its sum to 99 makes the whole document 99,00.
    editor.SetCellText(0, DocumentEditor::kSum, "99");
    fake::QueueAnswer(MsgYes);
    Find<QToolButton>(editor, "SpeedButton7")->click();
    QVERIFY(editor.Saved());
    // Document "1" keeps 200,00, and the re-saved invoice shows its new total without a manual
    // reload.
    QCOMPARE(ListTexts(f.lists[0], 3), QStringList({"200,00", "99,00"}));
  }
};

ORVELA_TEST_MAIN(DocumentJournalTest)
#include "test_document_journal.moc"
