// The clients directory, the client editor and the client card against a real
// database, driven through their controls.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <thread>

#include "app/Connection.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "directories/ClientEditor.h"
#include "directories/ClientInfoWindow.h"
#include "directories/ClientStore.h"
#include "directories/ClientsWindow.h"
#include "tests/support/WindowSupport.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

using namespace clients;

namespace {

// Inserts one client through the PROCCLIENTS procedure, passing 14 values to match the count given
// to ProcedureCall. Only the name, car, VIN and discount vary; the rest are fixed fillers that
// other tests rely on. "Фірма" is what Edit2 shows when a stored client is opened for change,
// "Київ" is checked in Edit4, and the card test expects this exact list back, single spaces
// included.
void AddClientRow(DataModule& db, const QString& name, const QString& vin = " ",
                  const QString& car = " ", double discount = 0) {
  Execute(db, ProcedureCall("PROCCLIENTS", 14),
          {name, "Фірма", " ", "Київ", car, vin, "050", " ", " ", " ", " ", " ", " ", discount});
}

// Every list row against the table: the same rows, value for value.
void CheckListAgreesWithTable(const QTreeWidget* list, DbQuery& q) {
  // Each shown row is read column by column up to kClientFieldCount, hidden columns included, so
  // the ID the list hides still takes part in the comparison.
  QList<QStringList> shown;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QStringList row;
    for (int c = 0; c < kClientFieldCount; ++c) row << list->topLevelItem(i)->text(c);
    shown << row;
  }
  // The select names the columns in the list's column order with ID last, which is what lets both
  // sides be sorted by their last field.
  QList<QStringList> stored =
      Rows(q,
           "select CLIENT, FIRMA, DOLGNOST, ADRES, ZAUTO, VINCODE, MOBPHONE, RABPHONE, "
           "DOMPHONE, DCARDNUM, SITE, EMAIL, ICQSKYPE, SKIDKA, ID from CLIENTS");
  // IDs are compared as numbers, so "10" sorts after "9". Sorting both sides this way makes the
  // check hold whether the list is shown alphabetically or in stored order.
  auto byId = [](const QStringList& a, const QStringList& b) {
    return a.last().toLongLong() < b.last().toLongLong();
  };
  std::sort(shown.begin(), shown.end(), byId);
  std::sort(stored.begin(), stored.end(), byId);
  // Comparing the whole lists fails alike on a missing, an extra or a differing row.
  QCOMPARE(shown, stored);
}

}  // namespace

// Each test gets a database of its own: init builds a new folder and database and cleanup drops
// them, so rows added by one test never reach the next.
class ClientsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;
  FakeJournal journal_;

  DataModule& db() { return database_->db(); }
  static QTreeWidget* List(QWidget& w) { return Find<QTreeWidget>(w, "ListView1"); }
  static void Click(QWidget& w, const char* name) { Find<QToolButton>(w, name)->click(); }

 private slots:
  void init() {
    // The folder comes first because the database is created inside its path.
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
    // Every test starts with alphabetical sorting and administrator access; the tests that need
    // otherwise change these after init.
    WriteSetting("SortClients", "1");
    AccessLevel = Access::Administrator;
    // A fresh journal resets its refill count and chosen client, and draining the messages means
    // each test sees only what it shows itself.
    journal_ = FakeJournal();
    fake::TakeMessages();
  }
  void cleanup() {
    // Released in the reverse of init's order, so the database opened in the folder's path goes
    // first.
    database_.reset();
    folder_.reset();
  }

  // The list in the alphabet's order, є, і, ї and ґ in their places.
  void showsClientsInUkrainianOrder() {
    // Mixes a lower-case name with names starting with Є, І, Ї and Ґ. By code point these fall
    // apart from the rest: Є, І and Ї come before А, while Ґ and lower-case б come after Я. Plain
    // code-point order would give Євген, Іван, Їжак, Андрій, Ярема, борис, Ґалина, so the expected
    // list proves a case-blind Ukrainian collation.
    for (const char* n : {"Євген", "Іван", "борис", "Андрій", "Ґалина", "Їжак", "Ярема"})
      AddClientRow(db(), QString::fromUtf8(n));
    TForm7 w(&journal_);
    w.show();
    QCOMPARE(ListTexts(List(w)),
             (QStringList{"Андрій", "борис", "Ґалина", "Євген", "Іван", "Їжак", "Ярема"}));
    // The search box opens showing its prompt rather than empty.
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), QString("Пошук..."));
    QVERIFY(List(w)->isColumnHidden(kId));
    CheckListAgreesWithTable(List(w), db().IBQuery1);
    // The stored order when the setting asks for it.
    WriteSetting("SortClients", "0");
    // Hiding and showing again reloads the list under the new setting. Євген was inserted first,
    // so it leads in stored order.
    w.hide();
    w.show();
    QCOMPARE(ListTexts(List(w)).first(), QString("Євген"));
  }

  // Works through one window in three stages, checking both the list and the table after each:
  // adding through SpeedButton2, changing through SpeedButton3 and removing through SpeedButton1.
  void addChangeRemove() {
    AddClientRow(db(), "Іван Петренко");
    AddClientRow(db(), "Андрій Коваль");
    TForm7 w(&journal_);
    w.show();
    // The same editor object serves the add and the change stage. Each WhenOpens callback fills it
    // and presses BitBtn1 while it is open, and the flag it sets is checked after the outer click
    // returns.
    TForm8* editor = w.Editor();

    // Add: name and mobile only; the discount typed with a full stop.
    bool sawNew = false;
    WhenOpens(*editor, [&] {
      // Checked before anything is typed: a new client's editor is titled "Новий клієнт" and has
      // its discount preset to 0.
      sawNew = editor->windowTitle() == "Новий клієнт" &&
               Find<QLineEdit>(*editor, "Edit13")->text() == "0";
      Find<QLineEdit>(*editor, "Edit1")->setText("Ярослав Мудрий");
      Find<QLineEdit>(*editor, "Edit6")->setText("0671112233");
      QLineEdit* discount = Find<QLineEdit>(*editor, "Edit13");
      // Cleared first so the preset 0 does not prefix the typed value. "7.5x" then becomes "7,5":
      // the full stop turns into a comma and the letter is refused.
      discount->clear();
      discount->setFocus();
      TypeText(discount, "7.5x");
      QCOMPARE(discount->text(), QString("7,5"));
      // Queued ahead of the click because saving first asks whether to save; Yes lets the save go
      // through.
      fake::QueueAnswer(MsgYes);
      Click(*editor, "BitBtn1");
    });
    Click(w, "SpeedButton2");
    QVERIFY(sawNew);
    // A successful save closes the editor.
    QVERIFY(!editor->isVisible());
    // The list in stored order, the new client last and selected.
    QCOMPARE(ListTexts(List(w)), (QStringList{"Іван Петренко", "Андрій Коваль", "Ярослав Мудрий"}));
    // The added client is listed and is also the current item.
    QCOMPARE(List(w)->currentItem()->text(kClient), QString("Ярослав Мудрий"));
    CheckListAgreesWithTable(List(w), db().IBQuery1);
    // Fields left empty are stored as a single space, and the discount keeps its comma.
    QCOMPARE(
        Rows(db().IBQuery1,
             "select FIRMA, ZAUTO, VINCODE, SKIDKA from CLIENTS where CLIENT='Ярослав Мудрий'"),
        (QList<QStringList>{{" ", " ", " ", "7,5"}}));

    // Change: the fields come from the row; the row shows what was stored.
    QVERIFY(SelectRow(List(w), kClient, "Іван Петренко"));
    bool sawRow = false;
    // Opened for change, the editor carries the selected row's values under the title "Змінити
    // дані".
    WhenOpens(*editor, [&] {
      sawRow = editor->windowTitle() == "Змінити дані" &&
               Find<QLineEdit>(*editor, "Edit1")->text() == "Іван Петренко" &&
               Find<QLineEdit>(*editor, "Edit4")->text() == "Київ";
      Find<QLineEdit>(*editor, "Edit2")->setText("ТОВ «Рось»");
      // Edit3 and the discount are emptied, so a change with empty fields must still save and the
      // row must still agree with the table.
      Find<QLineEdit>(*editor, "Edit3")->clear();
      Find<QLineEdit>(*editor, "Edit13")->clear();
      fake::QueueAnswer(MsgYes);
      Click(*editor, "BitBtn1");
    });
    Click(w, "SpeedButton3");
    QVERIFY(sawRow);
    QCOMPARE(List(w)->currentItem()->text(kFirm), QString("ТОВ «Рось»"));
    CheckListAgreesWithTable(List(w), db().IBQuery1);

    // Remove: No keeps the client, Yes removes it from list and table.
    QVERIFY(SelectRow(List(w), kClient, "Андрій Коваль"));
    // Answering No removes nothing, so all three clients remain.
    fake::QueueAnswer(MsgNo);
    Click(w, "SpeedButton1");
    QCOMPARE(List(w)->topLevelItemCount(), 3);
    fake::QueueAnswer(MsgYes);
    Click(w, "SpeedButton1");
    // Both remove questions are recorded. The last one, answered Yes, names the client being
    // removed.
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.last().text, QString("Прибрати клієнта Андрій Коваль?"));
    QCOMPARE(shown.last().caption, QString("Запит"));
    QCOMPARE(ListTexts(List(w)), (QStringList{"Іван Петренко", "Ярослав Мудрий"}));
    CheckListAgreesWithTable(List(w), db().IBQuery1);
  }

  // A text longer than its column: the database refuses, and nothing moves.
  void refusedWriteKeepsEverything_data() {
    // Runs the same refused save twice: once for a new client and once for a change of the stored
    // one.
    QTest::addColumn<bool>("change");
    QTest::newRow("new client") << false;
    QTest::newRow("changed client") << true;
  }
  void refusedWriteKeepsEverything() {
    QFETCH(bool, change);
    // The stored client has VIN1, so the VIN column can be compared before and after.
    AddClientRow(db(), "Іван Петренко", "VIN1");
    TForm7 w(&journal_);
    w.show();
    const QStringList before = ListTexts(List(w), kVin);
    const QList<QStringList> tableBefore = Rows(db().IBQuery1, "select * from CLIENTS");
    TForm8* editor = w.Editor();
    // 101 characters, one more than the 100 that the refusal message must mention.
    const QString longVin(101, u'Ж');
    bool stayedOpen = false;
    WhenOpens(*editor, [&] {
      Find<QLineEdit>(*editor, "Edit1")->setText("Марія");
      Find<QLineEdit>(*editor, "Edit6")->setText("093");
      // Edit5 is the field the refusal is expected to name as «VIN-код».
      Find<QLineEdit>(*editor, "Edit5")->setText(longVin);
      fake::QueueAnswer(MsgYes);
      Click(*editor, "BitBtn1");
      // Read inside the callback after the refused click. The editor must still be open with the
      // typed values, and Edit2 shows "Фірма" only when a stored client was opened for change.
      stayedOpen = editor->isVisible() && Find<QLineEdit>(*editor, "Edit1")->text() == "Марія" &&
                   Find<QLineEdit>(*editor, "Edit5")->text() == longVin &&
                   Find<QLineEdit>(*editor, "Edit2")->text() == (change ? "Фірма" : "");
    });
    if (change) {
      QVERIFY(SelectRow(List(w), kClient, "Іван Петренко"));
      Click(w, "SpeedButton3");
    } else {
      Click(w, "SpeedButton2");
    }
    QVERIFY(stayedOpen);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.last().caption, QString("Помилка"));
    // Named as the editor names the field, not by the statement's parameter.
    QVERIFY2(shown.last().text.contains("поле «VIN-код»"), qPrintable(shown.last().text));
    QVERIFY2(shown.last().text.contains("100"), qPrintable(shown.last().text));
    QCOMPARE(ListTexts(List(w), kVin), before);
    QCOMPARE(ListTexts(List(w)), QStringList{"Іван Петренко"});
    // select * compares every column of every row, so even a partial write would show.
    QCOMPARE(Rows(db().IBQuery1, "select * from CLIENTS"), tableBefore);
  }

  // A remove that the database refuses (the row is locked by another
  // workstation's open change) leaves the row in the list.
  void failedRemoveKeepsTheRow() {
    AddClientRow(db(), "Іван");
    AddClientRow(db(), "Олена");
    TForm7 w(&journal_);
    w.show();
    DataModule other;
    OpenEmbedded(other.IBDatabase1, database_->path());
    other.IBTransaction1.Start();
    other.IBTransaction1.SetHeld(true);
    // Only Іван's row is touched; Олена's stays free and is not removed.
    other.IBQuery1.Exec("update CLIENTS set FIRMA='Інша' where CLIENT='Іван'");
    QVERIFY(SelectRow(List(w), kClient, "Іван"));
    fake::QueueAnswer(MsgYes);
    Click(w, "SpeedButton1");
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.last().caption, QString("Помилка"));
    QCOMPARE(ListTexts(List(w)), (QStringList{"Іван", "Олена"}));
    // The other transaction is rolled back before the final check, so its uncommitted FIRMA change
    // never reaches the table the list is compared with.
    other.IBTransaction1.SetHeld(false);
    other.IBTransaction1.Rollback();
    other.IBDatabase1.Close();
    CheckListAgreesWithTable(List(w), db().IBQuery1);
  }

  // One editor session meets both checks in turn: first a missing mobile phone, then a declined
  // save question.
  void savingChecksAndAsks() {
    TForm7 w(&journal_);
    w.show();
    TForm8* editor = w.Editor();
    WhenOpens(*editor, [&] {
      Find<QLineEdit>(*editor, "Edit1")->setText("Марія");
      // Exactly one message and no question follow, because the check stops the save before it
      // asks.
      Click(*editor, "BitBtn1");  // no mobile phone
      auto shown = fake::TakeMessages();
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0].text, QString("Не вказано клієнта або йоего моб.телефон!"));
      QCOMPARE(shown[0].caption, QString("Увага!!"));
      QVERIFY(editor->isVisible());
      Find<QLineEdit>(*editor, "Edit6")->setText("093");
      // With the form now complete, the save question appears; No is queued for it, and the editor
      // stays open.
      fake::QueueAnswer(MsgNo);
      Click(*editor, "BitBtn1");
      shown = fake::TakeMessages();
      QCOMPARE(shown[0].text, QString("Зберегти дані клієнта?"));
      QCOMPARE(shown[0].caption, QString("Зюереження"));
      QCOMPARE(shown[0].defaultButton, int(MsgNo));
      QVERIFY(editor->isVisible());
    });
    Click(w, "SpeedButton2");
    // Neither click stored a row, and the list stays empty.
    QCOMPARE(Rows(db().IBQuery1, "select count(*) from CLIENTS"), (QList<QStringList>{{"0"}}));
    QCOMPARE(List(w)->topLevelItemCount(), 0);
  }

  // A prefix of the name, whatever the letter case of the Cyrillic typed.
  void searchesByNamePrefix_data() {
    // Each data row gives the typed text and the names expected afterwards, in alphabetical order.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const QStringList both{"іваненко", "Іванов"};
    QTest::newRow("lower") << "ів" << both;
    QTest::newRow("upper") << "ІВ" << both;
    QTest::newRow("mixed") << "Ів" << both;
    // "іванО" matches Іванов whatever the case of its last letter, but not іваненко, whose fifth
    // letter is е.
    QTest::newRow("longer") << "іванО" << QStringList{"Іванов"};
    // "рів" occurs inside Петрів but does not begin any name, so nothing is found.
    QTest::newRow("inside a name") << "рів" << QStringList{};
    QTest::newRow("є") << "є" << QStringList{"Євгенія"};
  }
  void searchesByNamePrefix() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    for (const char* n : {"Іванов", "іваненко", "Петрів", "Євгенія", "Андрій"})
      AddClientRow(db(), QString::fromUtf8(n));
    TForm7 w(&journal_);
    w.show();
    QLineEdit* search = Find<QLineEdit>(w, "Edit1");
    search->setFocus();
    TypeText(search, typed);
    // The box holds exactly what was typed, so the first key replaced the prompt instead of adding
    // to it.
    QCOMPARE(search->text(), typed);  // the prompt went with the first key
    QCOMPARE(ListTexts(List(w)), found);
    // Emptied, the box lists everyone by name.
    search->clear();
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(ListTexts(List(w)),
             (QStringList{"Андрій", "Євгенія", "іваненко", "Іванов", "Петрів"}));
  }

  // A key that types nothing while the box shows its prompt searches for
  // nothing: every client stays listed and the prompt stays.
  void keyWithoutCharacterKeepsEveryone_data() {
    // Keys that produce no text: a move, a modifier, a jump and Enter.
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Shift") << int(Qt::Key_Shift);
    QTest::newRow("Home") << int(Qt::Key_Home);
    QTest::newRow("Return") << int(Qt::Key_Return);
  }
  void keyWithoutCharacterKeepsEveryone() {
    QFETCH(int, key);
    for (const char* n : {"Іванов", "Андрій"}) AddClientRow(db(), QString::fromUtf8(n));
    TForm7 w(&journal_);
    w.show();
    QLineEdit* search = Find<QLineEdit>(w, "Edit1");
    search->setFocus();
    // One such key pressed on the prompt leaves both clients listed alphabetically.
    QTest::keyClick(search, Qt::Key(key));
    QCOMPARE(ListTexts(List(w)), (QStringList{"Андрій", "Іванов"}));
  }

  void copiesAndNeedsASelection() {
    // The car and VIN given here are what the two copy buttons must put on the clipboard.
    AddClientRow(db(), "Іван", "WVWZZZ1JZ3W386752", "Golf IV");
    TForm7 w(&journal_);
    w.show();
    // With no row selected, each of the four buttons shows exactly one error and does nothing
    // else.
    List(w)->clearSelection();
    for (const char* button : {"SpeedButton5", "SpeedButton6", "SpeedButton3", "SpeedButton1"}) {
      Click(w, button);
      const auto shown = fake::TakeMessages();
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0].text, QString("Виберіть клієнта з переліку!"));
      QCOMPARE(shown[0].icon, MsgIcon::Error);
    }
    QVERIFY(SelectRow(List(w), kClient, "Іван"));
    // SpeedButton5 copies the car and SpeedButton6 the VIN code.
    Click(w, "SpeedButton5");
    QCOMPARE(fake::Clipboard(), QString("Golf IV"));
    Click(w, "SpeedButton6");
    QCOMPARE(fake::Clipboard(), QString("WVWZZZ1JZ3W386752"));
  }

  // The user level reaches neither change nor remove, by any route.
  void userLevelHidesChangeAndRemove() {
    AddClientRow(db(), "Іван");
    // Set before the window is built, so the window opens at the user level.
    AccessLevel = Access::User;
    TForm7 w(&journal_);
    w.show();
    QVERIFY(!Find<QToolButton>(w, "SpeedButton3")->isEnabled());
    QVERIFY(!Find<QToolButton>(w, "SpeedButton1")->isEnabled());
    QVERIFY(Find<QToolButton>(w, "SpeedButton2")->isEnabled());
    // Of the popup menu's actions, only adding stays visible.
    QStringList visible;
    for (QAction* a : Find<QMenu>(w, "PopupMenu1")->actions())
      if (a->isVisible()) visible << a->text();
    QCOMPARE(visible, QStringList{"Додати клієнта"});
    QVERIFY(SelectRow(List(w), kClient, "Іван"));
    bool opened = false;
    // The returned watch is kept so it can be deleted after the wait and cannot fire during a
    // later test.
    QTimer* watch = WhenOpens(*w.Editor(), [&] { opened = true; });
    // The double-click, ChangeClient and RemoveClient all bypass the disabled buttons, so these
    // routes must refuse on their own.
    emit List(w)->itemDoubleClicked(List(w)->currentItem(), 0);
    w.ChangeClient();
    w.RemoveClient();
    // The 30 ms wait lets an editor that would open do so before opened is read.
    QTest::qWait(30);
    delete watch;
    QVERIFY(!opened);
    // The refusal is silent: no message is shown, and the row stays.
    QVERIFY(fake::TakeMessages().isEmpty());
    QCOMPARE(Rows(db().IBQuery1, "select count(*) from CLIENTS"), (QList<QStringList>{{"1"}}));
    // Restored here, though init sets it again before the next test anyway.
    AccessLevel = Access::Administrator;
  }

  // Renaming a client asks whether the rows under the old name follow.
  void renameCarriesOver_data() {
    // With Yes, the rows in ZAKAZLIST, CLIENTSAUTO, LISTRAHUNKI and LISTNAKLADNI take the new
    // name; with No they keep Олена.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("ordersAndCarsName");
    QTest::newRow("yes") << int(MsgYes) << "Олена Коваль";
    QTest::newRow("no") << int(MsgNo) << "Олена";
  }
  void renameCarriesOver() {
    QFETCH(int, answer);
    QFETCH(QString, ordersAndCarsName);
    AddClientRow(db(), "Олена");
    // Оленка begins with the same letters as Олена. Its rows must keep their name, which proves
    // the rename matches the whole name, not a prefix.
    AddClientRow(db(), "Оленка");
    for (const char* client : {"Олена", "Олена", "Оленка"})
      Execute(db(), "insert into ZAKAZLIST (CLIENT, NUMZAKAZ) values (:c, 1)",
              {QString::fromUtf8(client)});
    Execute(db(), "insert into CLIENTSAUTO (CLIENT, MARKA) values ('Олена', 'Mazda')");
    // Олена is OTRIMUVACH in one table and PLATNIK in the other, so both columns are covered.
    Execute(db(),
            "insert into LISTRAHUNKI (NUMRNK, OTRIMUVACH, PLATNIK) values ('1', 'Олена', 'ФОП')");
    Execute(
        db(),
        "insert into LISTNAKLADNI (NUMNKL, OTRIMUVACH, PLATNIK) values ('2', 'Оленка', 'Олена')");
    TForm7 w(&journal_);
    w.show();
    QVERIFY(SelectRow(List(w), kClient, "Олена"));
    QString question;
    WhenOpens(*w.Editor(), [&] {
      Find<QLineEdit>(*w.Editor(), "Edit1")->setText("Олена Коваль");
      // The two answers are used in turn: Yes for the save question, then the parameter's answer
      // for the carry-over question. That question is the second message shown, at index 1.
      fake::QueueAnswer(MsgYes);
      fake::QueueAnswer(answer);
      Click(*w.Editor(), "BitBtn1");
      question = fake::TakeMessages().value(1).text;
    });
    Click(w, "SpeedButton3");
    QVERIFY2(question.contains("Олена Коваль"), qPrintable(question));
    // The client's own row takes the new name whatever the answer.
    QCOMPARE(List(w)->currentItem()->text(kClient), QString("Олена Коваль"));
    DbQuery& q = db().IBQuery1;
    QCOMPARE(Rows(q, "select CLIENT from CLIENTS order by ID"),
             (QList<QStringList>{{"Олена Коваль"}, {"Оленка"}}));
    QCOMPARE(Rows(q, "select CLIENT from ZAKAZLIST order by ID"),
             (QList<QStringList>{{ordersAndCarsName}, {ordersAndCarsName}, {"Оленка"}}));
    QCOMPARE(Rows(q, "select CLIENT from CLIENTSAUTO"), (QList<QStringList>{{ordersAndCarsName}}));
    QCOMPARE(Rows(q, "select OTRIMUVACH, PLATNIK from LISTRAHUNKI"),
             (QList<QStringList>{{ordersAndCarsName, "ФОП"}}));
    QCOMPARE(Rows(q, "select OTRIMUVACH, PLATNIK from LISTNAKLADNI"),
             (QList<QStringList>{{"Оленка", ordersAndCarsName}}));
  }

  // A new name carried into the orders changes order lines: while another
  // workstation is saving an order it waits for its turn, then goes through.
  void renameIntoOrdersWaitsForItsTurn() {
    // Another connection increments ORDERSAVELOCK.SAVES inside a transaction it keeps open, and a
    // thread commits it after 300 ms. SaveClient may not finish before that commit.
    AddClientRow(db(), "Олена");
    Execute(db(), "insert into ZAKAZLIST (CLIENT, NUMZAKAZ) values ('Олена', 1)");
    DataModule other;
    OpenEmbedded(other.IBDatabase1, database_->path());
    other.IBTransaction1.Start();
    other.IBTransaction1.SetHeld(true);
    other.IBQuery1.Exec("update ORDERSAVELOCK set SAVES = SAVES + 1");
    std::thread elsewhere([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other.IBTransaction1.SetHeld(false);
      other.IBTransaction1.Commit();
    });
    // Called without any window: the values are the stored client's with only the name changed,
    // and the old name is passed alongside.
    QStringList values = clients::ClientInfo("Олена");
    values[kClient] = "Олена Коваль";
    QString error;
    QElapsedTimer waited;
    waited.start();
    const bool saved =
        clients::SaveClient(clients::NewestClientId("Олена"), values, "Олена", &error);
    // Timed before the join, so the measurement covers SaveClient alone.
    const qint64 ms = waited.elapsed();
    // Joined before the other database is closed, because the thread uses it until its commit.
    elsewhere.join();
    other.IBDatabase1.Close();
    QVERIFY2(saved, qPrintable(error));
    // A 250 ms bound leaves a margin below the thread's 300 ms sleep.
    QVERIFY(ms >= 250);  // not before the other save ended
    QCOMPARE(Rows(db().IBQuery1, "select CLIENT from ZAKAZLIST"),
             (QList<QStringList>{{"Олена Коваль"}}));
  }

  // A name that nothing else carries changes without a question.
  void renameWithoutRowsAsksNothing() {
    // No other table holds rows under Олена, so only the save question should be shown.
    AddClientRow(db(), "Олена");
    TForm7 w(&journal_);
    w.show();
    QVERIFY(SelectRow(List(w), kClient, "Олена"));
    int questions = 0;
    WhenOpens(*w.Editor(), [&] {
      Find<QLineEdit>(*w.Editor(), "Edit1")->setText("Олена Коваль");
      fake::QueueAnswer(MsgYes);
      Click(*w.Editor(), "BitBtn1");
      questions = int(fake::TakeMessages().size());
    });
    Click(w, "SpeedButton3");
    QCOMPARE(questions, 1);
    QCOMPARE(Rows(db().IBQuery1, "select CLIENT from CLIENTS"),
             (QList<QStringList>{{"Олена Коваль"}}));
  }

  void exportReadsBack() {
    SKIP_WITHOUT_XLSX_READER();
    // The leading zeros of 0012345 check that the VIN is written as text. Showing stored order
    // first proves that the export reorders the list.
    AddClientRow(db(), "Ярема", "0012345", "Lanos", 5);
    AddClientRow(db(), "Євген");
    AddClientRow(db(), "Андрій");
    WriteSetting("SortClients", "0");
    TForm7 w(&journal_);
    w.show();
    QCOMPARE(ListTexts(List(w)), (QStringList{"Ярема", "Євген", "Андрій"}));
    // Earlier launches are discarded so the one the export starts can be counted.
    fake::TakeStarted();
    Click(w, "SpeedButton7");
    // The list takes the sheet's order.
    QCOMPARE(ListTexts(List(w)), (QStringList{"Андрій", "Євген", "Ярема"}));
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    // The started program's first argument is the written file, which is read back as JSON.
    const QJsonObject book = ReadXlsx(started[0].arguments.value(0));
    QCOMPARE(book["name"].toString(), QString(" Перелік клієнтів "));
    const QJsonObject cells = book["cells"].toObject();
    auto cell = [&cells](const char* at) { return cells[QLatin1String(at)].toObject(); };
    QCOMPARE(cell("C1")["v"].toString(), QString("Перелік клієнтів"));
    QVERIFY(cell("C1")["bold"].toBool());
    QCOMPARE(cell("A2")["v"].toString(), QString("Клієнт"));
    QCOMPARE(cell("C2")["v"].toString(), QString("Посадп"));
    QCOMPARE(cell("N2")["v"].toString(), QString("Знижка в %"));
    QCOMPARE(cell("N2")["align"].toString(), QString("center"));
    // Row 1 holds the title, row 2 the headers and rows 3 to 5 the clients by name. Ярема, last
    // alphabetically, lands in row 5, and maxRow is 5.
    QCOMPARE(cell("A3")["v"].toString(), QString("Андрій"));
    QCOMPARE(cell("A5")["v"].toString(), QString("Ярема"));
    QCOMPARE(cell("F5")["v"].toString(), QString("0012345"));
    // Type "s" keeps the VIN a string with its leading zeros intact.
    QCOMPARE(cell("F5")["t"].toString(), QString("s"));
    QCOMPARE(cell("N5")["v"].toString(), QString("5"));
    QCOMPARE(cell("N5")["border"].toArray().first().toString(), QString("thin"));
    QCOMPARE(cell("B3")["align"].toString(), QString("left"));
    QCOMPARE(book["maxRow"].toInt(), 5);
    QCOMPARE(book["selection"].toString(), QString("A2"));
    QCOMPARE(book["orientation"].toString(), QString("landscape"));
    QCOMPARE(book["widths"].toObject()["A"].toDouble(), 35.0 + 0.7109375);
  }

  // Enter walks the editor down the full-width rows, the left column, then the
  // right one, and saves from the discount, the last; the discount still takes
  // only digits and the comma, Enter included in neither rule.
  void enterWalksTheEditorThenSaves() {
    // A new client's editor with no row. Every field is walked by Enter, and only the name, mobile
    // phone and discount the save needs are typed.
    TForm8 editor;
    editor.Prepare(EditMode::New);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    const char* const order[] = {"Edit1", "Edit2",  "Edit3", "Edit4",  "ComboBox1",
                                 "Edit6", "Edit7",  "Edit9", "Edit11", "Edit12",
                                 "Edit8", "Edit10", "Edit5", "Edit13"};
    Find<QLineEdit>(editor, "Edit1")->setFocus();
    for (const char* name : order) {
      QWidget* field = Find<QWidget>(editor, name);
      // Each step expects focus already on the field, moved there by the previous Enter alone.
      QCOMPARE(QApplication::focusWidget(), field);
      if (QByteArray(name) == "Edit1") TypeText(field, "Олег");
      if (QByteArray(name) == "Edit6") TypeText(field, "0501234567");
      if (QByteArray(name) == "Edit13") {
        // End, then Backspace, removes the preset 0, so "4x.5" arrives in an empty box and becomes
        // "4,5".
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);  // the 0 a new client starts with
        TypeText(field, "4x.5");
        QCOMPARE(Find<QLineEdit>(editor, "Edit13")->text(), QString("4,5"));
        // Yes is queued before the last Enter, which saves from the discount.
        fake::QueueAnswer(MsgYes);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QVERIFY(editor.Saved());
    QVERIFY(!editor.isVisible());
    // The stored row holds the typed mobile phone and the discount with its comma.
    QCOMPARE(Rows(db().IBQuery1, "select MOBPHONE, SKIDKA from CLIENTS where CLIENT='Олег'"),
             (QList<QStringList>{{"0501234567", "4,5"}}));
  }

  // Typing into a field reached by Enter, or focused by the window as it
  // opens, replaces what it showed: a new client's "0" discount, every field
  // of a client opened to change.
  void typingReplacesWhatTheFieldShowed_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("new") << int(EditMode::New);
    QTest::newRow("change") << int(EditMode::Change);
  }
  void typingReplacesWhatTheFieldShowed() {
    QFETCH(int, mode);
    // The same stored client is loaded in both modes.
    AddClientRow(db(), "Іван Петренко", "VIN9", "Audi A4", 3);
    const QList<QStringList> rows =
        Rows(db().IBQuery1,
             "select CLIENT, FIRMA, DOLGNOST, ADRES, ZAUTO, VINCODE, MOBPHONE, RABPHONE, "
             "DOMPHONE, DCARDNUM, SITE, EMAIL, ICQSKYPE, SKIDKA, ID from CLIENTS");
    TForm8 editor;
    editor.Prepare(EditMode(mode), rows.value(0));
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    const char* const order[] = {"Edit1", "Edit2",  "Edit3", "Edit4",  "ComboBox1",
                                 "Edit6", "Edit7",  "Edit9", "Edit11", "Edit12",
                                 "Edit8", "Edit10", "Edit5", "Edit13"};
    for (const char* name : order) {
      QWidget* field = Find<QWidget>(editor, name);
      QCOMPARE(QApplication::focusWidget(), field);
      // Each field gets text naming it, so any leftover of the old value would show. The discount
      // gets "7,5" because it takes only digits and the comma.
      const QString typed = QByteArray(name) == "Edit13" ? "7,5" : QString("Zx ") + name;
      QTest::keyClicks(field, typed);
      auto* box = qobject_cast<QComboBox*>(field);
      // The combo box is read by its current text and the rest as line edits. Each must equal
      // exactly what was typed.
      QCOMPARE(box ? box->currentText() : static_cast<QLineEdit*>(field)->text(), typed);
      // Enter moves on from every field except the discount, where Enter saves.
      if (field != Find<QWidget>(editor, "Edit13")) QTest::keyClick(field, Qt::Key_Return);
    }
    // Enter in the discount asks whether to save. Answered No, it leaves one message and no saved
    // client.
    fake::QueueAnswer(MsgNo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fake::TakeMessages().size(), 1);  // the save's question only
    QVERIFY(!editor.Saved());
  }

  // The discount refuses letters only: Delete, Ctrl+A and Escape work there
  // as in any field.
  void discountKeepsTheEditingKeys() {
    TForm8 editor;
    editor.Prepare(EditMode::New);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QLineEdit* discount = Find<QLineEdit>(editor, "Edit13");
    discount->setFocus();
    // Home, then Delete, removes the preset 0 from the front.
    QTest::keyClick(discount, Qt::Key_Home);
    QTest::keyClick(discount, Qt::Key_Delete);
    QCOMPARE(discount->text(), QString(""));
    // The x is refused, leaving 12. Ctrl+A selects it, so the typed 5 replaces it.
    TypeText(discount, "1x2");
    QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
    TypeText(discount, "5");
    QCOMPARE(discount->text(), QString("5"));
    // Escape closes the editor without saving.
    QTest::keyClick(discount, Qt::Key_Escape);
    QVERIFY(!editor.isVisible());
    QVERIFY(!editor.Saved());
  }

  void closingRefillsTheJournalsClientFilter() {
    TForm7 w(&journal_);
    // The window closes itself as soon as it opens, so OpenDirectory returns and the refill count
    // can be read.
    WhenOpens(w, [&] { w.close(); });
    w.OpenDirectory();
    QCOMPARE(journal_.clientRefills, 1);
  }

  void clientCard() {
    AddClientRow(db(), "Іван", "VIN7", "Golf", 3);
    TForm12 card(&journal_);
    // The journal has no client selected yet, so the card only warns.
    card.OpenForJournal();  // no row chosen in the journal
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Оберіть клієнта з переліку!"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[0].icon, MsgIcon::Warning);

    journal_.selected = "Іван";
    QStringList values;
    // The values column is read while the card is still open.
    WhenOpens(card, [&] { values = ListTexts(List(card), 1); });
    card.OpenForJournal();
    QCOMPARE(card.windowTitle(), QString("Інформація про клієнта"));
    // The card shows the 14 values AddClientRow stored, in the same order, with discount 3 last.
    QCOMPARE(values, (QStringList{"Іван", "Фірма", " ", "Київ", "Golf", "VIN7", "050", " ", " ",
                                  " ", " ", " ", " ", "3"}));
    // Row 10's label is Сайт:, matching SITE, the eleventh column of the stored row.
    QCOMPARE(ListTexts(List(card)).at(10), QString("Сайт:"));
    // A name without a row: the labels with nothing beside them.
    card.Fill("Нікого");
    // Filling with a name that has no row empties all 14 values while the labels stay.
    QCOMPARE(ListTexts(List(card), 1), QStringList(14, QString()));
    QCOMPARE(ListTexts(List(card)).first(), QString("Клієнт:"));
  }
};

ORVELA_TEST_MAIN(ClientsTest)
#include "test_clients.moc"
