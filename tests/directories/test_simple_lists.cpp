// The one-column pick lists and the currencies over a real embedded
// database: add and remove with the list and the table agreeing, the
// window's own messages, refused writes leaving everything as it was, and
// name.lst written in Windows-1251 when the goods names close.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "app/Cp1251.h"
#include "directories/CurrenciesWindow.h"
#include "directories/SimpleListWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/TreeListFile.h"

namespace {

// Tests the four one-column pick-list windows and the currency window against a fresh embedded
// database in each test. Each ListKind row gives a table, its column, the window's captions and
// messages, and the column's character limit; MakeWindow turns an index into the window class for
// that row. The helpers add by typing and clicking, trigger popup actions by name, and compare the
// tree list with the table by ID. The data-driven slots run one scenario per kind, while the
// remaining slots cover the ten-character unit check, the name.lst file and the currencies.
struct ListKind {
  const char* table;
  const char* column;
  const char* caption;
  const char* emptyMessage;
  const char* emptyCaption;
  const char* removePrompt;
  const char* noSelection;
  int limit;  // characters the column holds
};

// An index here must match the same case in MakeWindow; the limits are used to build a text one
// character too long for the column.
const ListKind kKinds[] = {
    {"AUTOLIST", "NAMEAUTO", "Довідник авто", "Вкажіть автомобіль!", "Увага!",
     "Прибрати автомобіль ", "Виберіть автомобіль з переліку!", 2662},
    {"BRAND", "NAMEBRAND", "Довідник виробників", "Вкажіть виробника!", "Помилка",
     "Прибрати виробника ", "Виберіть виробника з переліку!", 250},
    {"NAMEZ", "ZNAMES", "Довідник товарів", "Вкажіть найменування!", "Увага!", "Прибрати ",
     "Виберіть найменування з переліку!", 250},
    {"EDIZMLIST", "EDIZM", "Одиниці вимірювання", "Вкажіть од.вимірювання!", "Увага!",
     "Видалити од.вим. ", "Виберіть од.вимірювання з переліку!", 100},
};

std::unique_ptr<SimpleListWindow> MakeWindow(int kind) {
  // Any index other than 0 to 2 falls to the default, so kind 3, EDIZMLIST, gets TForm43.
  switch (kind) {
    case 0:
      return std::make_unique<TForm9>();
    case 1:
      return std::make_unique<TForm32>();
    case 2:
      return std::make_unique<TForm33>();
    default:
      return std::make_unique<TForm43>();
  }
}

struct Fixture {
  TestFolder folder;
  TestDatabase t{folder.path()};
};

// Rows are ordered by ID, which is insertion order rather than the list's sorted order; the
// callers below use only the count.
QStringList TableTexts(DataModule& db, const ListKind& k) {
  QStringList texts;
  for (const QStringList& row :
       Rows(db.IBQuery1, QString("select %1 from %2 order by ID").arg(k.column, k.table)))
    texts << row[0];
  return texts;
}

// The list's (text, ID) pairs all stored, and every stored row listed.
bool ListAgreesWithTable(DataModule& db, const ListKind& k, const QTreeWidget* list) {
  QList<QStringList> shown;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    shown << QStringList{list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)};
  QList<QStringList> stored =
      Rows(db.IBQuery1, QString("select %1, ID from %2").arg(k.column, k.table));
  // Both sides are sorted by numeric ID, so the list's display order does not matter, and
  // duplicate texts stay apart by their IDs; "9" sorts before "10" because the IDs are compared as
  // integers.
  auto byId = [](const QStringList& a, const QStringList& b) {
    return a[1].toInt() < b[1].toInt();
  };
  std::sort(shown.begin(), shown.end(), byId);
  std::sort(stored.begin(), stored.end(), byId);
  return shown == stored;
}

// On success the window clears the box; on refusal the typed text stays in it.
void AddTyped(SimpleListWindow& w, const QString& text) {
  auto* entry = Find<QLineEdit>(w, "Edit1");
  entry->setText(text);
  Find<QToolButton>(w, "SpeedButton1")->click();
}

// Popup entries are actions found by object name: the tests use N1 to add and N2 to remove.
QAction* PopupEntry(SimpleListWindow& w, const char* name) {
  return Find<QAction>(w, name);
}

}  // namespace

class SimpleListsTest : public QObject {
  Q_OBJECT
 private slots:
  void addAndRemove_data() {
    QTest::addColumn<int>("kind");
    for (int k = 0; k < 4; ++k) QTest::newRow(kKinds[k].table) << k;
  }
  void addAndRemove() {
    QFETCH(int, kind);
    const ListKind& k = kKinds[kind];
    Fixture f;
    auto w = MakeWindow(kind);
    w->Prepare();
    QCOMPARE(w->windowTitle(), QString(k.caption));
    auto* list = Find<QTreeWidget>(*w, "ListView1");
    auto* entry = Find<QLineEdit>(*w, "Edit1");
    QCOMPARE(list->topLevelItemCount(), 0);

    // Added by the button, by Enter and by the popup entry; each at its place.
    AddTyped(*w, "ґума");
    entry->setText("Ясен");
    QTest::keyClick(entry, Qt::Key_Return);
    entry->setText("Єва");
    PopupEntry(*w, "N1")->trigger();
    AddTyped(*w, "ірис");
    AddTyped(*w, "Аргон");
    AddTyped(*w, "Аргон");  // twice is twice
    AddTyped(*w, "Bosch");
    // A lone space is accepted as an entry, is not trimmed and raises no message.
    AddTyped(*w, " ");  // a space is an entry
    QVERIFY(fake::TakeMessages().isEmpty());
    QCOMPARE(entry->text(), QString());
    // The list is in alphabet order rather than code-point order: ґ, Є and і fall between А and Я,
    // whereas by code point Є would come before А, and і and ґ would come after Я.
    QCOMPARE(ListTexts(list),
             QStringList({" ", "Bosch", "Аргон", "Аргон", "ґума", "Єва", "ірис", "Ясен"}));
    QCOMPARE(list->currentItem()->text(0), QString(" "));
    // Column 1 holds the ID; it is hidden from view, but ListAgreesWithTable reads it.
    QVERIFY(list->isColumnHidden(1));
    QVERIFY(ListAgreesWithTable(f.t.db(), k, list));

    // Removed after the question; "No" keeps it.
    QVERIFY(SelectRow(list, 0, "ірис"));
    fake::QueueAnswer(MsgNo);
    PopupEntry(*w, "N2")->trigger();
    QCOMPARE(list->topLevelItemCount(), 8);
    QVERIFY(SelectRow(list, 0, "ірис"));
    fake::QueueAnswer(MsgYes);
    PopupEntry(*w, "N2")->trigger();
    const QStringList asked = ShownTexts();
    // The prompt appears twice because both the declined and the accepted attempt asked.
    QCOMPARE(asked,
             QStringList({QString(k.removePrompt) + "ірис?", QString(k.removePrompt) + "ірис?"}));
    QCOMPARE(ListTexts(list), QStringList({" ", "Bosch", "Аргон", "Аргон", "ґума", "Єва", "Ясен"}));
    QVERIFY(ListAgreesWithTable(f.t.db(), k, list));

    // Nothing typed, nothing selected: the window's messages, nothing written.
    entry->clear();
    Find<QToolButton>(*w, "SpeedButton1")->click();
    list->clearSelection();
    PopupEntry(*w, "N2")->trigger();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString(k.emptyMessage));
    // The caption differs by kind; BRAND uses "Помилка" where the others use "Увага!".
    QCOMPARE(shown[0].caption, QString(k.emptyCaption));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QCOMPARE(shown[1].text, QString(k.noSelection));
    QCOMPARE(shown[1].caption, QString("Увага!"));
    // Neither empty attempt wrote anything: the seven rows stay.
    QCOMPARE(TableTexts(f.t.db(), k).size(), 7);
  }

  void refusedWritesChangeNothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("remove");
    // EDIZMLIST has no too-long row because its window refuses more than ten characters itself, as
    // unitsTakeTenCharacters shows, so a text one past its 100-character limit never reaches the
    // database.
    for (int k = 0; k < 3; ++k) {
      QTest::addRow("%s, too long", kKinds[k].table) << k << false;
      QTest::addRow("%s, remove refused", kKinds[k].table) << k << true;
    }
    QTest::addRow("EDIZMLIST, remove refused") << 3 << true;
  }
  void refusedWritesChangeNothing() {
    QFETCH(int, kind);
    QFETCH(bool, remove);
    const ListKind& k = kKinds[kind];
    Fixture f;
    auto w = MakeWindow(kind);
    w->Prepare();
    auto* list = Find<QTreeWidget>(*w, "ListView1");
    auto* entry = Find<QLineEdit>(*w, "Edit1");
    AddTyped(*w, "Перший");
    AddTyped(*w, "Другий");
    // Deletes are refused only after the two rows exist; the second Prepare reloads, so before is
    // taken from the stored rows.
    if (remove) RefuseDeletes(f.t.db(), k.table);
    w->Prepare();
    const QStringList before = ListTexts(list);

    const QString tooLong(k.limit + 1, QChar(u'ї'));
    if (remove) {
      QVERIFY(SelectRow(list, 0, "Перший"));
      fake::QueueAnswer(MsgYes);
      PopupEntry(*w, "N2")->trigger();
    } else {
      AddTyped(*w, tooLong);
    }
    const auto shown = fake::TakeMessages();
    // The error is the last message, whether or not a removal question was asked before it.
    QCOMPARE(shown.last().caption, QString("Помилка"));
    QCOMPARE(shown.last().icon, MsgIcon::Error);
    QCOMPARE(ListTexts(list), before);
    QVERIFY(ListAgreesWithTable(f.t.db(), k, list));
    // The typed text is still there to be put right.
    if (!remove) QCOMPARE(entry->text(), tooLong);
  }

  void unitsTakeTenCharacters() {
    Fixture f;
    TForm43 w;
    w.Prepare();
    // Eleven characters get the window's own message and stay in the box; ten characters are
    // accepted below.
    AddTyped(w, "12345678901");
    QCOMPARE(ShownTexts(), QStringList{"Дозволено не більше 10 символів!"});
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), QString("12345678901"));
    AddTyped(w, "компл.1234");
    QVERIFY(fake::TakeMessages().isEmpty());
    QCOMPARE(ListTexts(Find<QTreeWidget>(w, "ListView1")), QStringList{"компл.1234"});
  }

  // Characters as the database counts them: an emoji (two units of a
  // QString) is one, so ten of them are a unit of ten characters.
  void unitsCountEmojiOnce() {
    Fixture f;
    TForm43 w;
    w.Prepare();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA7");  // U+1F527
    auto* entry = Find<QLineEdit>(w, "Edit1");
    entry->setFocus();
    // Typed as key events so the box gets whole characters; eleven emoji are 22 UTF-16 units.
    TypeText(entry, emoji.repeated(11));
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(ShownTexts(), QStringList{"Дозволено не більше 10 символів!"});
    // A single Backspace removes a whole emoji, leaving ten characters, or 20 units, which are
    // accepted.
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY(fake::TakeMessages().isEmpty());
    QCOMPARE(ListTexts(Find<QTreeWidget>(w, "ListView1")), QStringList{emoji.repeated(10)});
  }

  void goodsNamesWriteNameListWhenClosing() {
    Fixture f;
    TForm33 w;
    w.Prepare();
    // One name holds characters Windows-1251 lacks: stored whole, filed without them.
    for (const QString& name : {QString("Фільтр масляний"), QString("Ґрунтовка «Ярило» №2"),
                                QString("Свічка Ω → 5"), QString("ємність")})
      AddTyped(w, name);
    // Looks up the stored ID of a name so the expected file lines can be built.
    const auto ids = [&](const QString& text) {
      return Rows(f.t.db().IBQuery1, "select ID from NAMEZ where ZNAMES = :n", {text})[0][0];
    };
    // Closing the goods window is what writes name.lst into the folder.
    w.reject();
    QFile file(f.folder.file("name.lst"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each line is "name|ID|" followed by CRLF, in the list's order; Ω and → have no Windows-1251
    // code and are dropped, so "Свічка Ω → 5" becomes "Свічка" plus three spaces and "5".
    const QByteArray expected =
        EncodeCp1251("Ґрунтовка «Ярило» №2|" + ids("Ґрунтовка «Ярило» №2") + "|\r\n" + "ємність|" +
                     ids("ємність") + "|\r\n" + "Свічка   5|" + ids("Свічка Ω → 5") + "|\r\n" +
                     "Фільтр масляний|" + ids("Фільтр масляний") + "|\r\n");
    QCOMPARE(bytes, expected);
    // The dropped characters leave nothing behind, not even a '?'.
    QVERIFY(!bytes.contains('?'));
    // The database keeps the full name; only the file loses the characters.
    QCOMPARE(Rows(f.t.db().IBQuery1, "select count(*) from NAMEZ where ZNAMES = :n",
                  {QString("Свічка Ω → 5")})[0][0],
             QString("1"));
    // Read back as the program reads list files.
    QTreeWidget back;
    LoadListFromFile(&back, file.fileName());
    QCOMPARE(ListTexts(&back),
             QStringList({"Ґрунтовка «Ярило» №2", "ємність", "Свічка   5", "Фільтр масляний"}));

    file.close();
    // An empty list leaves an empty file.
    Execute(f.t.db(), "delete from NAMEZ");
    w.Prepare();
    w.reject();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray());
  }

  void unreadListWritesNoFile() {
    Fixture f;
    TForm33 w;
    w.Prepare();
    AddTyped(w, "Фільтр повітряний");
    w.reject();
    QFile file(f.folder.file("name.lst"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY(!before.isEmpty());
    // The database is gone when the window opens next: the file keeps its names.
    f.t.db().IBQuery1.Close();
    f.t.db().IBTransaction1.Commit();
    f.t.db().IBDatabase1.Close();
    TForm33 next;
    // With the database closed Prepare fails, which RunGuarded reports by returning false; its
    // error message is discarded next.
    QVERIFY(!RunGuarded([&] { next.Prepare(); }));
    fake::TakeMessages();
    next.reject();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
  }

  void otherListsWriteNoFile() {
    Fixture f;
    TForm32 w;
    w.Prepare();
    AddTyped(w, "NGK");
    w.reject();
    // Only the goods-name window writes the file; the BRAND window leaves none.
    QVERIFY(!QFile::exists(f.folder.file("name.lst")));
  }

  void currencies() {
    Fixture f;
    TForm19 w;
    w.Prepare();
    QCOMPARE(w.windowTitle(), QString("Валюти"));
    auto* list = Find<QTreeWidget>(w, "ListView1");
    auto* code = Find<QLineEdit>(w, "Edit1");
    auto* name = Find<QLineEdit>(w, "Edit2");
    auto* country = Find<QLineEdit>(w, "Edit3");
    auto* add = Find<QPushButton>(w, "BitBtn1");
    auto* remove = Find<QPushButton>(w, "BitBtn2");

    // The first empty box is named and gets the focus.
    code->setText("USD");
    country->setText("США");
    add->click();
    const auto missing = fake::TakeMessages();
    // Only the name box is empty, so only one message is shown, and nothing is stored.
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing[0].text, QString("Вкажіть найменування валюти!"));
    QCOMPARE(missing[0].caption, QString("Помилка"));
    QCOMPARE(Rows(f.t.db().IBQuery1, "select count(*) from VALUTA")[0][0], QString("0"));

    // Enter goes code -> name -> country -> "Додати".
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), name);
    name->setText("Долар США");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), country);
    // No click adds USD, yet it is listed below, so this Enter on the country box is what adds it.
    QTest::keyClick(country, Qt::Key_Return);
    for (const auto& [c, n, k] :
         {std::tuple{"Грн.", "Гривня", "Україна"}, std::tuple{"EUR", "Євро", "ЄС"}}) {
      code->setText(c);
      name->setText(n);
      country->setText(k);
      add->click();
    }
    QVERIFY(fake::TakeMessages().isEmpty());
    // Rows are sorted by code, Latin before Cyrillic; the names in column 1 follow their codes.
    QCOMPARE(ListTexts(list), QStringList({"EUR", "USD", "Грн."}));
    QCOMPARE(ListTexts(list, 1), QStringList({"Євро", "Долар США", "Гривня"}));
    QCOMPARE(code->text(), QString());
    QCOMPARE(Rows(f.t.db().IBQuery1, "select VAL, VNAMES, COUNTRY from VALUTA where VAL = 'USD'"),
             QList<QStringList>{QStringList({"USD", "Долар США", "США"})});

    // Removal asks by the currency's name.
    list->clearSelection();
    remove->click();
    QCOMPARE(ShownTexts(), QStringList{"Оберіть валюту з переліку!"});
    QVERIFY(SelectRow(list, 0, "USD"));
    fake::QueueAnswer(MsgYes);
    remove->click();
    // The question names the currency by its name, not its code.
    QCOMPARE(ShownTexts(), QStringList{"Видалити валюту Долар США?"});
    QCOMPARE(ListTexts(list), QStringList({"EUR", "Грн."}));
    QCOMPARE(Rows(f.t.db().IBQuery1, "select count(*) from VALUTA")[0][0], QString("2"));

    // Refused: a code longer than its column keeps the boxes and the list.
    code->setText(QString(31, QChar(u'Ж')));
    name->setText("Задовга");
    country->setText("Ніде");
    add->click();
    QCOMPARE(fake::TakeMessages().last().caption, QString("Помилка"));
    QCOMPARE(name->text(), QString("Задовга"));
    QCOMPARE(ListTexts(list), QStringList({"EUR", "Грн."}));
    // Deletes are refused from here on, so the removal below fails and both rows stay.
    RefuseDeletes(f.t.db(), "VALUTA");
    QVERIFY(SelectRow(list, 0, "EUR"));
    fake::QueueAnswer(MsgYes);
    remove->click();
    QCOMPARE(fake::TakeMessages().last().caption, QString("Помилка"));
    QCOMPARE(ListTexts(list), QStringList({"EUR", "Грн."}));
    QCOMPARE(Rows(f.t.db().IBQuery1, "select count(*) from VALUTA")[0][0], QString("2"));
    w.hide();
  }
};

ORVELA_TEST_MAIN(SimpleListsTest)
#include "test_simple_lists.moc"
