// The suppliers directory and its editor over a real embedded database:
// add, change and remove with the list and the table agreeing, writes the
// database refuses leaving everything as it was, the search in both letter
// cases, the user level, and the spreadsheet read back.
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Connection.h"
#include "app/Seams.h"
#include "directories/SupplierEditor.h"
#include "directories/SuppliersWindow.h"
#include "tests/support/WindowSupport.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

namespace {

// The call takes ten parameters, and each supplier seeded below passes exactly ten values. They
// come in the same order as the ten columns that Table() reads back.
const QString kAddSupplier = ProcedureCall("PROCPOSTAVKA", 10);

// Each test builds its own Fixture, and members are built in declaration order. The folder must
// exist before the database is made in its path, and the database before the directory window that
// reads from it.
struct Fixture {
  TestFolder folder;
  TestDatabase t{folder.path()};
  TForm13 directory;
  Fixture() {
    // This points the cache location at the test's own folder. exportFailureKeepsItsText later
    // points it at a plain file so that the exports folder cannot be made there.
    qputenv("XDG_CACHE_HOME", folder.path().toUtf8());
    // The six names mix upper and lower case, the Ukrainian letters і and Є, and a Latin name, so
    // that sorting and search are tested across all of them. Every other column gets the same
    // values, which the export test reads back.
    for (const char* name :
         {"Омега", "Автотехнік", "ірида", "Єврозапчастини", "автодім", "Bosch Service"})
      Execute(t.db(), kAddSupplier,
              {QString::fromUtf8(name), "вул. Садова, 1", "067", "044", " ", "site.ua", "skype",
               "mail@site.ua", 5.0, "р/р 123"});
    // AccessLevel is global state. It is set here and again in the destructor, so a test that
    // lowers it, such as userLevelCannotChangeOrRemove, cannot carry the lower level into the next
    // test.
    AccessLevel = Access::Administrator;
  }
  ~Fixture() { AccessLevel = Access::Administrator; }

  QTreeWidget* List() { return Find<QTreeWidget>(directory, "ListView1"); }
  QLineEdit* Search() { return Find<QLineEdit>(directory, "Edit1"); }
  QToolButton* Button(const char* name) { return Find<QToolButton>(directory, name); }
  TForm14* Editor() { return directory.Editor(); }
  QLineEdit* Field(int n) {
    // The tests use Edit1 as the name, Edit2 as the address, Edit8 as the e-mail and Edit9 as the
    // discount. They read Edit1 to Edit10 in order as the whole record.
    return Find<QLineEdit>(*Editor(), QString("Edit%1").arg(n).toLatin1().constData());
  }
  QList<QStringList> Table() {
    // Rows come back in ID order, and the tests take the last row as the supplier just added or
    // changed.
    return Rows(t.db().IBQuery1,
                "select ZPOSTAVKA, ADRES, MOBPHONE, RABPHONE, FAKS, SITE, ICQSKYPE, EMAIL, SKIDKA, "
                "REKVIZITS from POSTAVKA order by ID");
  }
  // The list's rows without their IDs, as the table holds them.
  QStringList ListNames() { return ListTexts(List(), 0); }
  QStringList TableNames() {
    QStringList names;
    for (const QStringList& row : Rows(t.db().IBQuery1, "select ZPOSTAVKA from POSTAVKA"))
      names << row[0];
    return names;
  }
  // Every row of the list and the table's row of its ID hold the same ten values.
  bool ListAgreesWithTable() {
    // Counts are compared first, so an extra or missing row fails even when every row that is
    // shown matches.
    if (List()->topLevelItemCount() != TableNames().size()) return false;
    for (int i = 0; i < List()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = List()->topLevelItem(i);
      // Hidden column 10 holds the row's ID. The ID looks up exactly one table row, and zero rows
      // there means the list shows a supplier the table no longer has.
      const auto row = Rows(t.db().IBQuery1,
                            "select ZPOSTAVKA, ADRES, MOBPHONE, RABPHONE, FAKS, SITE, ICQSKYPE, "
                            "EMAIL, SKIDKA, REKVIZITS from POSTAVKA where ID = :id",
                            {item->text(10).toLongLong()});
      QStringList shown;
      // The ten shown texts are compared as text, so the list must show each value as the database
      // gives it back. For example, a discount typed as 2.5 must appear as 2,5.
      for (int c = 0; c < 10; ++c) shown << item->text(c);
      if (row.size() != 1 || row[0] != shown) {
        // Both sides are printed so that a failing QVERIFY shows which row differs and how.
        qWarning() << "list" << shown << "table" << row;
        return false;
      }
    }
    return true;
  }
};

// Latin comes first. Case is ignored, so автодім comes before Автотехнік, and Є and і are placed
// as in the Ukrainian alphabet rather than by their code values.
const QStringList kSorted{"Bosch Service",  "автодім", "Автотехнік",
                          "Єврозапчастини", "ірида",   "Омега"};

}  // namespace

class SuppliersTest : public QObject {
  Q_OBJECT
 private slots:
  void showsEverySupplierAlphabetically() {
    Fixture f;
    f.directory.Prepare();
    QCOMPARE(f.directory.windowTitle(), QString("Довідник постачальників"));
    QCOMPARE(f.ListNames(), kSorted);
    // The hint is the search box's own text, not a placeholder. searchInBothLetterCases checks
    // that typing replaces it.
    QCOMPARE(f.Search()->text(), QString("Пошук..."));
    // The ID column stays hidden, but ListAgreesWithTable still reads it.
    QVERIFY(f.List()->isColumnHidden(10));
    QVERIFY(f.ListAgreesWithTable());
    QVERIFY(f.Button("SpeedButton2")->isEnabled());
    QVERIFY(f.Button("SpeedButton3")->isEnabled());
  }

  // One supplier goes through add, change and remove. The list and the table are compared after
  // each step.
  void addChangeRemove() {
    Fixture f;
    f.directory.Prepare();

    // A new supplier with a name only: blanks and a zero discount are stored.
    WhenOpens(*f.Editor(), [&] {
      QCOMPARE(f.Editor()->windowTitle(), QString("Новий постачальник"));
      QCOMPARE(f.Field(9)->text(), QString("0"));
      f.Field(1)->setText("Дніпро-Авто");
      // The queued answer is used by the next question box, the "save?" question raised by
      // BitBtn1.
      fake::QueueAnswer(MsgYes);
      Find<QPushButton>(*f.Editor(), "BitBtn1")->click();
    });
    f.Button("SpeedButton1")->click();
    // The question is the only message, so a successful save shows no separate success box.
    QCOMPARE(ShownTexts(), QStringList{"Зберегти постачальника?"});
    QCOMPARE(f.ListNames(), QStringList({"Bosch Service", "автодім", "Автотехнік", "Дніпро-Авто",
                                         "Єврозапчастини", "ірида", "Омега"}));
    // Empty fields are stored as one space and the discount as 0, so the new row reads the name
    // followed by eight single spaces with the 0 in ninth place.
    QCOMPARE(f.Table().last(),
             QStringList({"Дніпро-Авто", " ", " ", " ", " ", " ", " ", " ", "0", " "}));
    QVERIFY(f.ListAgreesWithTable());

    // Changed, with a discount typed with a full stop; renamed to its new place.
    QVERIFY(SelectRow(f.List(), 0, "Дніпро-Авто"));
    WhenOpens(*f.Editor(), [&] {
      QCOMPARE(f.Editor()->windowTitle(), QString("Змінити дані"));
      QCOMPARE(f.Field(1)->text(), QString("Дніпро-Авто"));
      f.Field(1)->setText("Ярослав і Ко");
      // The full stop is typed on purpose. The table then holds 2,5, which shows that the value is
      // stored as a number and read back in the database's text form.
      f.Field(9)->setText("2.5");
      f.Field(8)->setText("ko@ukr.net");
      fake::QueueAnswer(MsgYes);
      Find<QPushButton>(*f.Editor(), "BitBtn1")->click();
    });
    f.Button("SpeedButton2")->click();
    QCOMPARE(ShownTexts(), QStringList{"Зберегти постачальника?"});
    // Я is the last letter, so the renamed row moves to the end of the list, and the current item
    // follows it.
    QCOMPARE(f.ListNames().last(), QString("Ярослав і Ко"));
    QCOMPARE(f.List()->currentItem()->text(0), QString("Ярослав і Ко"));
    QCOMPARE(f.Table().last()[8], QString("2,5"));
    QCOMPARE(f.Table().last()[7], QString("ko@ukr.net"));
    // The row shows what was stored, the discount as the database reads it.
    QCOMPARE(f.List()->currentItem()->text(8), QString("2,5"));
    QVERIFY(f.ListAgreesWithTable());

    // Removed after the question.
    QVERIFY(SelectRow(f.List(), 0, "Ярослав і Ко"));
    fake::QueueAnswer(MsgYes);
    f.Button("SpeedButton3")->click();
    // The question names the selected supplier.
    QCOMPARE(ShownTexts(), QStringList{"Видалити постачальника Ярослав і Ко?"});
    QCOMPARE(f.ListNames(), kSorted);
    QVERIFY(f.ListAgreesWithTable());

    // "No" keeps it.
    QVERIFY(SelectRow(f.List(), 0, "Омега"));
    fake::QueueAnswer(MsgNo);
    f.Button("SpeedButton3")->click();
    QCOMPARE(f.ListNames(), kSorted);
    // Answering no leaves all six suppliers in the table as well as in the list.
    QCOMPARE(f.TableNames().size(), 6);
  }

  void doubleClickChanges() {
    Fixture f;
    f.directory.Prepare();
    QVERIFY(SelectRow(f.List(), 0, "Омега"));
    bool shown = false;
    WhenOpens(
        *f.Editor(), [&] { QCOMPARE(f.Field(1)->text(), QString("Омега")); }, &shown);
    // The signal is emitted directly with the current item, so the editor opens as it would on a
    // real double-click.
    emit f.List()->itemDoubleClicked(f.List()->currentItem(), 0);
    QVERIFY(shown);
  }

  void refusedWritesChangeNothing_data() {
    // Each row's action is an int: 0 is add, 1 is change and 2 is remove.
    QTest::addColumn<int>("action");  // 0 add, 1 change, 2 remove
    QTest::newRow("insert of a name longer than its column") << 0;
    QTest::newRow("change to an address longer than its column") << 1;
    QTest::newRow("remove refused by the database") << 2;
  }
  void refusedWritesChangeNothing() {
    QFETCH(int, action);
    Fixture f;
    // Deletes from POSTAVKA are refused before the directory is prepared. Only the remove row sets
    // this up.
    if (action == 2) RefuseDeletes(f.t.db(), "POSTAVKA");
    f.directory.Prepare();
    // Both the table and Омега's full list row, including the ID in column 11, are captured before
    // the write.
    const QList<QStringList> tableBefore = f.Table();
    QVERIFY(SelectRow(f.List(), 0, "Омега"));
    QStringList rowBefore;
    for (int c = 0; c < 11; ++c) rowBefore << f.List()->currentItem()->text(c);

    QStringList typed;
    if (action < 2) {
      WhenOpens(*f.Editor(), [&] {
        if (action == 0)
          f.Field(1)->setText(QString(251, QChar(u'Ж')));
        else
          f.Field(2)->setText(QString(1001, QChar(u'а')));
        // A successful save turns an empty field into one space. typed[2] staying empty shows that
        // the refused save did not write that space back into the field.
        f.Field(3)->clear();
        fake::QueueAnswer(MsgYes);
        Find<QPushButton>(*f.Editor(), "BitBtn1")->click();
        // Still open, with what was typed, the emptied field not blanked.
        QVERIFY(f.Editor()->isVisible());
        for (int n = 1; n <= 10; ++n) typed << f.Field(n)->text();
      });
      f.Button(action == 0 ? "SpeedButton1" : "SpeedButton2")->click();
      QVERIFY(!f.Editor()->Saved());
      QCOMPARE(typed[2], QString());
      // The long text is kept whole: 251 letters in the name for an add, 1001 in the address for a
      // change.
      QCOMPARE(typed[action == 0 ? 0 : 1].size(), action == 0 ? 251 : 1001);
    } else {
      fake::QueueAnswer(MsgYes);
      f.Button("SpeedButton3")->click();
    }
    // TakeMessages returns every box shown so far and clears them, and the error box is always the
    // last.
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.last().caption, QString("Помилка"));
    QCOMPARE(shown.last().icon, MsgIcon::Error);
    QVERIFY(!shown.last().text.isEmpty());
    // A text too long is named by the editor's field, not by the parameter.
    if (action < 2)
      QVERIFY2(shown.last().text.contains(action == 0 ? "поле «Постачальник»" : "поле «Адреса»"),
               qPrintable(shown.last().text));
    // The table, the list order and Омега's row with its ID are all unchanged.
    QCOMPARE(f.Table(), tableBefore);
    QCOMPARE(f.ListNames(), kSorted);
    QVERIFY(SelectRow(f.List(), 0, "Омега"));
    QStringList rowAfter;
    for (int c = 0; c < 11; ++c) rowAfter << f.List()->currentItem()->text(c);
    QCOMPARE(rowAfter, rowBefore);
  }

  void checksBeforeWriting() {
    Fixture f;
    f.directory.Prepare();
    // No name: a warning, and the editor stays.
    WhenOpens(*f.Editor(), [&] {
      // With no name, the first click warns before asking anything, so no answer is queued here.
      Find<QPushButton>(*f.Editor(), "BitBtn1")->click();
      QVERIFY(f.Editor()->isVisible());
      // Declining the question changes nothing either.
      f.Field(1)->setText("Нова фірма");
      // After the name is filled the question is asked, and answering no keeps the editor open and
      // stores nothing.
      fake::QueueAnswer(MsgNo);
      Find<QPushButton>(*f.Editor(), "BitBtn1")->click();
      QVERIFY(f.Editor()->isVisible());
    });
    f.Button("SpeedButton1")->click();
    const auto shown = fake::TakeMessages();
    // The two boxes are the warning and then the question. The first click never reached the
    // question.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString("Вкажіть постачальника!"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[1].text, QString("Зберегти постачальника?"));
    QCOMPARE(f.TableNames().size(), 6);

    // Without a selected row: the button's box is an error, the double-click's a warning.
    f.List()->clearSelection();
    f.Button("SpeedButton2")->click();
    f.Button("SpeedButton3")->click();
    emit f.List()->itemDoubleClicked(nullptr, 0);
    const auto none = fake::TakeMessages();
    QCOMPARE(none.size(), 3);
    for (const auto& m : none) QCOMPARE(m.text, QString("Оберіть постачальника з переліку!"));
    QCOMPARE(none[0].caption, QString("Помилка"));
    QCOMPARE(none[1].caption, QString("Помилка"));
    QCOMPARE(none[2].caption, QString("Увага!"));
  }

  void enterMovesDownAndSaves() {
    Fixture f;
    f.directory.Prepare();
    WhenOpens(*f.Editor(), [&] {
      // Key clicks go to QApplication::focusWidget, which only follows focus inside the active
      // window, so the editor must be active first.
      f.Editor()->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f.Editor()));
      f.Field(1)->setText("Кіровоград-Деталь");
      f.Field(1)->setFocus();
      // Return in fields 1 to 9 moves focus one field down each time, ending in field 10.
      for (int n = 1; n < 10; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.Field(n + 1));
      }
      QCOMPARE(f.Field(10)->text(), QString());
      fake::QueueAnswer(MsgYes);
      // Return in the last field saves. The question it asks uses the answer queued just before.
      QTest::keyClick(f.Field(10), Qt::Key_Return);
    });
    f.Button("SpeedButton1")->click();
    QVERIFY(f.Editor()->Saved());
    QVERIFY(f.ListNames().contains("Кіровоград-Деталь"));
  }

  void searchInBothLetterCases_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("lower case") << "авто" << QStringList{"автодім", "Автотехнік"};
    QTest::newRow("upper case") << "АВТО" << QStringList{"автодім", "Автотехнік"};
    // The upper-case ІР finds the lower-case ірида, and євро finds Єврозапчастини. Case folding
    // must cover the Ukrainian letters and not just Russian or Latin ones.
    QTest::newRow("і upper") << "ІР" << QStringList{"ірида"};
    QTest::newRow("є lower") << "євро" << QStringList{"Єврозапчастини"};
    QTest::newRow("latin") << "bosch" << QStringList{"Bosch Service"};
    QTest::newRow("nothing") << "я" << QStringList{};
  }
  void searchInBothLetterCases() {
    QFETCH(QString, typed);
    Fixture f;
    f.directory.Prepare();
    // The list is filtered as the text changes, and the typed text replaces the hint.
    TypeText(f.Search(), typed);
    QCOMPARE(f.Search()->text(), typed);
    QTEST(f.ListNames(), "found");
    // Rows found carry their IDs, so they can be changed like any other.
    for (int i = 0; i < f.List()->topLevelItemCount(); ++i)
      QVERIFY(!f.List()->topLevelItem(i)->text(10).isEmpty());
    // One backspace per typed character empties the box, and the full list comes back in its
    // sorted order.
    for (int i = 0; i < typed.size(); ++i) QTest::keyClick(f.Search(), Qt::Key_Backspace);
    QCOMPARE(f.ListNames(), kSorted);
  }

  void userLevelCannotChangeOrRemove() {
    Fixture f;
    // The level is set after the Fixture constructor, which sets Administrator. It is set before
    // Prepare, which is where the buttons read it.
    AccessLevel = Access::User;
    f.directory.Prepare();
    QVERIFY(!f.Button("SpeedButton2")->isEnabled());
    QVERIFY(!f.Button("SpeedButton3")->isEnabled());
    QVERIFY(f.Button("SpeedButton1")->isEnabled());
    QVERIFY(f.Button("SpeedButton4")->isEnabled());
    QVERIFY(SelectRow(f.List(), 0, "Омега"));
    bool shown = false;
    WhenOpens(
        *f.Editor(), [] {}, &shown);
    emit f.List()->itemDoubleClicked(f.List()->currentItem(), 0);
    // Events are processed briefly so that an editor opened late by a queued call would still be
    // caught.
    QTest::qWait(1);
    QVERIFY(!shown);
    QVERIFY(fake::TakeMessages().isEmpty());
    // The administrator has them back on the next opening.
    AccessLevel = Access::Administrator;
    // Prepare reads the level again each time the directory is opened.
    f.directory.Prepare();
    QVERIFY(f.Button("SpeedButton2")->isEnabled());
  }

  void exportReadBack() {
    SKIP_WITHOUT_XLSX_READER();
    Fixture f;
    f.directory.Prepare();
    f.Button("SpeedButton4")->click();
    QVERIFY(fake::TakeMessages().isEmpty());
    // The export starts exactly one thing, and its first argument is read as the path of the
    // written workbook.
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    const QJsonObject book = ReadXlsx(started[0].arguments.value(0));
    const QJsonObject cells = book["cells"].toObject();
    auto at = [&](const char* ref) { return cells[ref].toObject(); };
    QCOMPARE(book["name"].toString(), QString("Постачальники"));
    QCOMPARE(at("B1")["v"].toString(), QString("Перелік постачальників"));
    QVERIFY(at("B1")["bold"].toBool());
    const QStringList headings{"Постачальник", "Адрес",         "Моб.телефон", "Роб.телефон",
                               "Факс",         "Інтернет-сайт", "ICQ,Skype",   "E-mail",
                               "Знижка в %",   "Реквізити"};
    // Headings run from A to J in row 2, each bold with a thin border. K2 stays empty, so the
    // hidden ID is not exported.
    const QString columns = "ABCDEFGHIJ";
    for (int c = 0; c < 10; ++c) {
      const QJsonObject h = cells[QString(columns[c]) + "2"].toObject();
      QCOMPARE(h["v"].toString(), headings[c]);
      QVERIFY(h["bold"].toBool());
      QCOMPARE(h["border"].toArray().first().toString(), QString("thin"));
    }
    QVERIFY(at("K2").isEmpty() || at("K2")["v"].isNull());
    // The rows in the list's order, each value under its own heading.
    for (int r = 0; r < kSorted.size(); ++r)
      QCOMPARE(cells[QString("A%1").arg(r + 3)].toObject()["v"].toString(), kSorted[r]);
    QCOMPARE(at("B3")["v"].toString(), QString("вул. Садова, 1"));
    QCOMPARE(at("C3")["v"].toString(), QString("067"));
    QCOMPARE(at("D3")["v"].toString(), QString("044"));
    QCOMPARE(at("H3")["v"].toString(), QString("mail@site.ua"));
    QCOMPARE(at("I3")["v"].toDouble(), 5.0);
    QCOMPARE(at("J3")["v"].toString(), QString("р/р 123"));
    QCOMPARE(at("J3")["align"].toString(), QString("center"));
    // The last row is 8: the title in row 1, the headings in row 2 and six suppliers in rows 3 to
    // 8.
    QCOMPARE(book["maxRow"].toInt(), 8);
    QCOMPARE(book["orientation"].toString(), QString("landscape"));
  }

  void exportFailureKeepsItsText() {
    Fixture f;
    // The exports folder cannot be made under a plain file.
    QFile blocker(f.folder.file("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This replaces the path set by the Fixture constructor, so creating the exports folder under
    // it fails.
    qputenv("XDG_CACHE_HOME", blocker.fileName().toUtf8());
    f.directory.Prepare();
    f.Button("SpeedButton4")->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    // The message begins with this fixed text and a line break, and the failure's own text
    // follows. Nothing is started.
    QVERIFY2(shown[0].text.startsWith("Неможливоо підключитись до серверу Excel\n"),
             qPrintable(shown[0].text));
    QVERIFY(fake::TakeStarted().isEmpty());
  }
};

ORVELA_TEST_MAIN(SuppliersTest)
#include "test_suppliers.moc"
