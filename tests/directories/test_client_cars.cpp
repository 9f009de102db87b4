// The cars directory, the car editor and the car picker against a real
// database, driven through their controls.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QJsonArray>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Seams.h"
#include "directories/CarEditor.h"
#include "directories/CarPickerWindow.h"
#include "directories/CarStore.h"
#include "directories/CarsWindow.h"
#include "lookup/LookupCaller.h"
#include "tests/support/WindowSupport.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

using namespace cars;

namespace {

// Stores one car through the 16-parameter procedure, in the column order CLIENT … PRIMECHANIE.
// Address "Львів", phone "0501", year "2015", mileage, engine and "Седан" are fixed here, and
// "Седан" goes to DOPINFO. Tests that expect "0501", "2015" or the picker's joined text rely on
// these literals.
void AddCarRow(DataModule& db, const QString& client, const QString& make, const QString& model,
               const QString& vin, const QString& plate, const QString& colour = "Синій",
               const QString& note = "") {
  Execute(db, ProcedureCall("PROCCLIENTSAUTO", 16),
          {client, "Львів", "0501", make, model, vin, "2015", plate, colour, "120000", "1ZZ", "1,8",
           "Бензин", "Передній", "Седан", note});
}

// Compares each list row's first kCarFieldCount columns with the table's rows of the same 17
// columns. Both sides are sorted by their last value, the ID, so the list's display order does not
// matter. The comparison only holds when the list's last compared column is the ID.
void CheckListAgreesWithTable(const QTreeWidget* list, DbQuery& q) {
  QList<QStringList> shown;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QStringList row;
    for (int c = 0; c < kCarFieldCount; ++c) row << list->topLevelItem(i)->text(c);
    shown << row;
  }
  QList<QStringList> stored =
      Rows(q,
           "select CLIENT, ADRESS, MOBPHONE, MARKA, MODELAUTO, VINCODE, YEARAUTO, NUMAUTO, "
           "COLORAUTO, PROBEG, ENGINECODE, VENGINE, FUEL, PRIVOD, DOPINFO, PRIMECHANIE, ID "
           "from CLIENTSAUTO");
  // The IDs compare as numbers, so "10" sorts after "9".
  auto byId = [](const QStringList& a, const QStringList& b) {
    return a.last().toLongLong() < b.last().toLongLong();
  };
  std::sort(shown.begin(), shown.end(), byId);
  std::sort(stored.begin(), stored.end(), byId);
  QCOMPARE(shown, stored);
}

// The order editor's side of the picker.
class FakeGrid : public LookupCaller {
 public:
  QString written;
  int CurrentColumn() const override { return 3; }
  void WriteCurrentCell(const QString& text) override { written = text; }
  void FocusGrid() override {}
};

}  // namespace

// Each test gets a fresh folder, database and journal fake from init(). The fake counts the
// journal refills that the directory asks for.
class ClientCarsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;
  FakeJournal journal_;

  DataModule& db() { return database_->db(); }
  static QTreeWidget* List(QWidget& w) { return Find<QTreeWidget>(w, "ListView1"); }
  static void Click(QWidget& w, const char* name) { Find<QToolButton>(w, name)->click(); }
  static QComboBox* Box(QWidget& w, const char* name) { return Find<QComboBox>(w, name); }
  static QLineEdit* Edit(QWidget& w, const char* name) { return Find<QLineEdit>(w, name); }
  // The one stored car as the directory's list row shows it, ID last.
  QStringList StoredCar() {
    // Reads the same 17 columns as CheckListAgreesWithTable. value(0) gives an empty list when the
    // table has no car, so callers see no row rather than a crash.
    const QList<QStringList> rows =
        Rows(db().IBQuery1,
             "select CLIENT, ADRESS, MOBPHONE, MARKA, MODELAUTO, VINCODE, YEARAUTO, NUMAUTO, "
             "COLORAUTO, PROBEG, ENGINECODE, VENGINE, FUEL, PRIVOD, DOPINFO, PRIMECHANIE, ID "
             "from CLIENTSAUTO");
    return rows.value(0);
  }

 private slots:
  // Runs before every test. The fixed clock gives the editor its default year of 2031 and a
  // highest accepted year of 2032. TakeMessages drops any queued messages, and three clients and
  // three makes are stored for the combo boxes.
  void init() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
    journal_ = FakeJournal();
    fake::SetNow(QDateTime(QDate(2031, 4, 2), QTime(9, 0)));
    fake::TakeMessages();
    for (const char* c : {"Олена", "Іван", "Андрій"})
      Execute(
          db(), ProcedureCall("PROCCLIENTS", 14),
          {QString::fromUtf8(c), " ", " ", " ", " ", " ", "050", " ", " ", " ", " ", " ", " ", 0});
    for (const char* m : {"Toyota", "Audi", "ЗАЗ"})
      Execute(db(), "execute procedure PROCAUTOLIST(-1,:Name_param1)", {QString::fromUtf8(m)});
  }
  // The database is released before the folder that holds its file.
  void cleanup() {
    database_.reset();
    folder_.reset();
  }

  void addChangeRemove() {
    AddCarRow(db(), "Олена", "Toyota", "Camry", "JT1", "AA1234BB");
    AddCarRow(db(), "Андрій", "Audi", "A4", "WAU", "BC0001AK");
    // The list is ordered by client, so Андрій comes before Олена whatever the insert order.
    TForm53 w(&journal_);
    w.show();
    QCOMPARE(ListTexts(List(w)), (QStringList{"Андрій", "Олена"}));
    TForm54* editor = w.Editor();

    // A new car: this year, the first fuel, drive and body; client and make needed.
    QStringList defaults;
    // Three saves run inside the editor. The first, with no client, gives "Вкажіть клієнта!". The
    // second has a client but no make and gives "Вкажіть марку автомобіля!". The third has make
    // and model, with the year lowered once by the down arrow, and succeeds. That is why exactly
    // two messages are expected afterwards.
    WhenOpens(*editor, [&] {
      defaults << editor->windowTitle() << Edit(*editor, "Edit5")->text()
               << Box(*editor, "ComboBox1")->currentText()
               << Box(*editor, "ComboBox3")->currentText()
               << Box(*editor, "ComboBox4")->currentText()
               << Box(*editor, "ComboBox5")->currentText();
      // Index 1 holds the first client alphabetically, Андрій, ahead of Іван and Олена.
      QCOMPARE(Box(*editor, "ComboBox1")->itemText(1), QString("Андрій"));
      Click(*editor, "BitBtn1");
      Pick(Box(*editor, "ComboBox1"), "Іван");
      Click(*editor, "BitBtn1");
      Box(*editor, "ComboBox2")->setEditText("ЗАЗ");
      Edit(*editor, "Edit3")->setText("Ланос");
      QTest::mouseClick(Find<QToolButton>(*editor, "UpDown1Down"), Qt::LeftButton);
      Click(*editor, "BitBtn1");
    });
    // Opening the editor blocks in its modal loop, so the steps queued by WhenOpens have already
    // run when Click returns and the checks below can read `defaults`.
    Click(w, "SpeedButton5");
    QCOMPARE(defaults,
             (QStringList{"Додати автомобіль", "2031", "Клієнт", "Бензин", "Передній", "Седан"}));
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString("Вкажіть клієнта!"));
    QCOMPARE(shown[1].text, QString("Вкажіть марку автомобіля!"));
    QCOMPARE(ListTexts(List(w)), (QStringList{"Андрій", "Іван", "Олена"}));
    CheckListAgreesWithTable(List(w), db().IBQuery1);
    // The stored year is 2030: the default 2031 lowered by one click on the down arrow. The VIN
    // was never typed and is stored empty.
    QCOMPARE(Rows(db().IBQuery1,
                  "select MARKA, MODELAUTO, VINCODE, YEARAUTO, FUEL, PRIVOD, "
                  "DOPINFO from CLIENTSAUTO where CLIENT='Іван'"),
             (QList<QStringList>{{"ЗАЗ", "Ланос", "", "2030", "Бензин", "Передній", "Седан"}}));

    // Change: every field from the row, the list as stored afterwards.
    QVERIFY(SelectRow(List(w), kClient, "Олена"));
    QStringList seen;
    // In change mode the editor takes its fields from the selected row. The title, client, make
    // and plate show this.
    WhenOpens(*editor, [&] {
      seen << editor->windowTitle() << Box(*editor, "ComboBox1")->currentText()
           << Box(*editor, "ComboBox2")->currentText() << Edit(*editor, "Edit6")->text();
      Box(*editor, "ComboBox3")->setEditText("Газ/бензин");
      Edit(*editor, "Edit11")->setText("Зимові шини");
      Click(*editor, "BitBtn1");
    });
    // Emitting the signal directly stands in for a real double-click. It opens the editor for the
    // current item.
    emit List(w)->itemDoubleClicked(List(w)->currentItem(), 0);
    QCOMPARE(seen, (QStringList{"Змінити дані", "Олена", "Toyota", "AA1234BB"}));
    // The changed row is updated in place, so the current item shows the new fuel and note.
    QCOMPARE(List(w)->currentItem()->text(kFuel), QString("Газ/бензин"));
    QCOMPARE(List(w)->currentItem()->text(kNote), QString("Зимові шини"));
    CheckListAgreesWithTable(List(w), db().IBQuery1);

    // Remove, asked with the make and the client.
    QVERIFY(SelectRow(List(w), kClient, "Андрій"));
    // The queued answer agrees to the confirmation. That question is the last message taken, and
    // its text names the make and the client.
    fake::QueueAnswer(MsgYes);
    Click(w, "SpeedButton1");
    QCOMPARE(fake::TakeMessages().last().text, QString("Прибрати автомобіль Audi клієнта Андрій?"));
    QCOMPARE(ListTexts(List(w)), (QStringList{"Іван", "Олена"}));
    CheckListAgreesWithTable(List(w), db().IBQuery1);

    // Copy VIN; without a row, the directory's own wording.
    QVERIFY(SelectRow(List(w), kClient, "Олена"));
    Click(w, "SpeedButton6");
    QCOMPARE(fake::Clipboard(), QString("JT1"));
    // With no row selected, copying shows the directory's prompt instead of touching the
    // clipboard.
    List(w)->clearSelection();
    Click(w, "SpeedButton6");
    QCOMPARE(fake::TakeMessages().last().text, QString("Виберіте автомобіль з переліку!"));
  }

  void refusedWriteKeepsEverything_data() {
    QTest::addColumn<bool>("change");
    QTest::newRow("new car") << false;
    QTest::newRow("changed car") << true;
  }
  // Both a new car and a changed car must leave the table, the list and the open editor unchanged
  // when the database refuses the write.
  void refusedWriteKeepsEverything() {
    QFETCH(bool, change);
    AddCarRow(db(), "Олена", "Toyota", "Camry", "JT1", "AA1234BB");
    TForm53 w(&journal_);
    w.show();
    const QList<QStringList> before = Rows(db().IBQuery1, "select * from CLIENTSAUTO");
    // A plate of 101 characters, which the store refuses.
    const QString longPlate(101, u'Ї');
    bool stayedOpen = false;
    TForm54* editor = w.Editor();
    WhenOpens(*editor, [&] {
      Box(*editor, "ComboBox1")->setEditText("Іван");
      Box(*editor, "ComboBox2")->setEditText("Audi");
      Edit(*editor, "Edit6")->setText(longPlate);
      Click(*editor, "BitBtn1");
      // Read inside the dialog right after the save: the editor must still be open with the typed
      // plate and client intact.
      stayedOpen = editor->isVisible() && Edit(*editor, "Edit6")->text() == longPlate &&
                   Box(*editor, "ComboBox1")->currentText() == "Іван";
    });
    if (change) {
      QVERIFY(SelectRow(List(w), kClient, "Олена"));
      // SpeedButton3 opens the editor on the selected row and SpeedButton5 opens it for a new car,
      // so both write paths are covered.
      Click(w, "SpeedButton3");
    } else {
      Click(w, "SpeedButton5");
    }
    QVERIFY(stayedOpen);
    const fake::ShownMessage refused = fake::TakeMessages().last();
    QCOMPARE(refused.caption, QString("Помилка"));
    // The field is named as the editor names it, not by the statement's parameter.
    QVERIFY2(refused.text.contains("поле «Держ.номер»"), qPrintable(refused.text));
    QVERIFY2(!refused.text.contains("Name_param"), qPrintable(refused.text));
    QCOMPARE(Rows(db().IBQuery1, "select * from CLIENTSAUTO"), before);
    QCOMPARE(ListTexts(List(w)), QStringList{"Олена"});
    QCOMPARE(List(w)->topLevelItem(0)->text(kPlate), QString("AA1234BB"));
  }

  // A remove that the database refuses (the row is locked by another
  // workstation's open change) is said under "Помилка" and leaves the row.
  void failedRemoveKeepsTheRow() {
    AddCarRow(db(), "Олена", "Toyota", "Camry", "JT1", "AA1234BB");
    AddCarRow(db(), "Андрій", "Audi", "A4", "WAU", "BC0001AK");
    TForm53 w(&journal_);
    w.show();
    // A second connection to the same file starts a transaction and changes Андрій's row without
    // ending it. That leaves the row locked for the window's delete. It is rolled back and closed
    // before the final check so the tables can be read.
    DataModule other;
    OpenEmbedded(other.IBDatabase1, database_->path());
    other.IBTransaction1.Start();
    other.IBTransaction1.SetHeld(true);
    other.IBQuery1.Exec("update CLIENTSAUTO set COLORAUTO='Червоний' where CLIENT='Андрій'");
    QVERIFY(SelectRow(List(w), kClient, "Андрій"));
    fake::QueueAnswer(MsgYes);
    Click(w, "SpeedButton1");
    const auto shown = fake::TakeMessages();
    // Two messages: the confirmation question, then the error.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().caption, QString("Помилка"));
    QCOMPARE(ListTexts(List(w)), (QStringList{"Андрій", "Олена"}));
    other.IBTransaction1.SetHeld(false);
    other.IBTransaction1.Rollback();
    other.IBDatabase1.Close();
    CheckListAgreesWithTable(List(w), db().IBQuery1);
  }

  // Search matches part of the plate, the client regardless of case, the make and the note, but
  // not the colour. Empty text lists every car, Андрій's first because the list is ordered by
  // client.
  void searches_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("plates");
    QTest::newRow("part of a plate") << "1234" << QStringList{"AA1234BB"};
    QTest::newRow("colour is not searched") << "Синій" << QStringList{};
    QTest::newRow("client, lower case") << "олена" << QStringList{"AA1234BB"};
    QTest::newRow("client, upper case") << "ОЛЕНА" << QStringList{"AA1234BB"};
    QTest::newRow("make") << "audi" << QStringList{"BC0001AK"};
    QTest::newRow("note") << "гараж" << QStringList{"BC0001AK"};
    QTest::newRow("empty: every car") << "" << QStringList{"BC0001AK", "AA1234BB"};
  }
  void searches() {
    QFETCH(QString, typed);
    QFETCH(QStringList, plates);
    AddCarRow(db(), "Олена", "Toyota", "Camry", "JT1", "AA1234BB");
    AddCarRow(db(), "Андрій", "Audi", "A4", "WAU", "BC0001AK", "Червоний", "У гаражі");
    TForm53 w(&journal_);
    w.show();
    QLineEdit* search = Edit(w, "Edit1");
    search->setText(typed);
    // Return runs the search and must not add anything to the typed text.
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(search->text(), typed);  // Enter typed nothing
    QCOMPARE(ListTexts(List(w), kPlate), plates);
    // SpeedButton2 lists every car again whatever the search held.
    Click(w, "SpeedButton2");
    QCOMPARE(List(w)->topLevelItemCount(), 2);
  }

  void exportReadsBack() {
    SKIP_WITHOUT_XLSX_READER();
    AddCarRow(db(), "Олена", "Toyota", "Camry", "0012", "AA1234BB");
    AddCarRow(db(), "Андрій", "Audi", "A4", "WAU", "BC0001AK");
    TForm53 w(&journal_);
    w.show();
    // Clears programs recorded earlier, so only the one the export starts is counted. Its first
    // argument is the written workbook.
    fake::TakeStarted();
    Click(w, "SpeedButton7");
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    const QJsonObject book = ReadXlsx(started[0].arguments.value(0));
    QCOMPARE(book["name"].toString(), QString(" Перелік автомобіилей "));
    const QJsonObject cells = book["cells"].toObject();
    auto cell = [&cells](const char* at) { return cells[QLatin1String(at)].toObject(); };
    QCOMPARE(cell("C1")["v"].toString(), QString("Перелік автомобілей"));
    QCOMPARE(cell("L2")["v"].toString(), QString("Об\"єм двигуна"));
    QCOMPARE(cell("M2")["v"].toString(), QString("Папливо"));
    QCOMPARE(cell("P2")["v"].toString(), QString("Примітка"));
    // Row 1 holds the title and row 2 the headers. The cars start at row 3 in client order, Андрій
    // then Олена, so the last row is 4.
    QCOMPARE(cell("A3")["v"].toString(), QString("Андрій"));
    QCOMPARE(cell("A4")["v"].toString(), QString("Олена"));
    QCOMPARE(cell("C4")["v"].toString(), QString("0501"));
    // The VIN "0012" keeps its leading zeros as text, while the year is written as the number
    // 2015.
    QCOMPARE(cell("F4")["v"].toString(), QString("0012"));
    QCOMPARE(cell("G4")["v"].toDouble(), 2015.0);
    QCOMPARE(cell("P4")["border"].toArray().first().toString(), QString("thin"));
    QCOMPARE(book["maxRow"].toInt(), 4);
    QCOMPARE(book["orientation"].toString(), QString("landscape"));
  }

  // Enter walks every field of the car editor in order, the drop-downs
  // included, and runs "Зберегти" from the note, the last.
  void enterWalksTheCarEditorThenSaves() {
    TForm54 editor;
    editor.Prepare(EditMode::New);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // The sixteen fields in the order Enter visits them. Enter on the last, Edit11, runs the save.
    const char* const order[] = {"ComboBox1", "Edit1",     "Edit2",     "ComboBox2",
                                 "Edit3",     "Edit4",     "Edit5",     "Edit6",
                                 "Edit7",     "Edit8",     "Edit9",     "Edit10",
                                 "ComboBox3", "ComboBox4", "ComboBox5", "Edit11"};
    for (const char* name : order) {
      QCOMPARE(QApplication::focusWidget(), Find<QWidget>(editor, name));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // No client chosen: the save says so and the window stays.
    const auto shown = fake::TakeMessages();
    // Only the first failed check is reported: no client chosen.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Вкажіть клієнта!"));
    QVERIFY(!editor.Saved());
    QVERIFY(editor.isVisible());
    editor.hide();
  }

  // The make drop-down offers the makes that begin with what was typed but
  // keeps the typed text: Enter stores it unless an offered make was taken.
  void makeKeepsWhatWasTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");  // how an offered make is taken, if it is
    QTest::addColumn<QString>("kept");
    QTest::newRow("Enter") << "Toy" << "" << "Toy";
    QTest::newRow("other letter case") << "toyota c" << "" << "toyota c";
    QTest::newRow("Down, then Enter") << "Toyota c" << "Down" << "Toyota camry";
    QTest::newRow("click, then Enter") << "Toyota c" << "click" << "Toyota camry";
  }
  // Added so the completer has "Toyota camry" to offer for "Toyota c".
  void makeKeepsWhatWasTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    Execute(db(), "execute procedure PROCAUTOLIST(-1,:Name_param1)", {QString("Toyota camry")});
    TForm54 editor;
    editor.Prepare(EditMode::New);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // Three Enters move focus from ComboBox1 through Edit1 and Edit2 to the make box.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QComboBox* make = Box(editor, "ComboBox2");
    QCOMPARE(QApplication::focusWidget(), make);
    QTest::keyClicks(make, typed);
    QCOMPARE(make->currentText(), typed);
    // The keys go where the keyboard is: to the list of offered makes while it shows.
    auto keyboard = [] {
      QWidget* popup = QApplication::activePopupWidget();
      return popup ? popup : QApplication::focusWidget();
    };
    // The offer list must be showing after typing, or the Down and click rows would test nothing.
    QVERIFY(QApplication::activePopupWidget());
    if (taken == "Down") QTest::keyClick(keyboard(), Qt::Key_Down);
    if (taken == "click") {
      auto* offered = make->completer()->popup();
      const QRect first = offered->visualRect(offered->model()->index(0, 0));
      QTest::mouseClick(offered->viewport(), Qt::LeftButton, {}, first.center());
      QCOMPARE(make->currentText(), QString("Toyota camry"));
    }
    // Enter goes to the offer list while it shows, otherwise to the field. Either way the field
    // keeps the kept text and focus moves on.
    QTest::keyClick(keyboard(), Qt::Key_Return);
    QTEST(make->currentText(), "kept");
    // Enter went on to the next field, as from any other.
    QCOMPARE(QApplication::focusWidget(), Edit(editor, "Edit3"));
    editor.hide();
  }

  // A car opened to change: every field reached by Enter takes what is typed
  // in place of what it showed, and Enter from the last saves.
  void typingReplacesTheFieldsOfAChangedCar() {
    AddCarRow(db(), "Олена", "Toyota", "Camry", "VIN1", "AA1234BB");
    TForm54 editor;
    editor.Prepare(EditMode::Change, StoredCar());
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    const struct {
      const char* name;
      const char* typed;
    } fields[] = {{"ComboBox1", "Олена"}, {"Edit1", "Рівне"}, {"Edit2", "0672"},
                  {"ComboBox2", "Opel"},  {"Edit3", "Astra"}, {"Edit4", "W0L"},
                  {"Edit5", "2008"},      {"Edit6", "BK7"},   {"Edit7", "Сірий"},
                  {"Edit8", "99000"},     {"Edit9", "Z16"},   {"Edit10", "1,6"},
                  {"ComboBox3", "Газ"},   {"ComboBox4", "Повний"},
                  {"ComboBox5", "Універсал"}, {"Edit11", "Гараж"}};
    QStringList typed;
    // The sixteen fields in Enter order map one to one onto the sixteen stored columns, so the
    // stored row minus its ID must equal the typed values in this order.
    for (const auto& f : fields) {
      QCOMPARE(QApplication::focusWidget()->objectName(), QString(f.name));
      TypeText(QApplication::focusWidget(), QString::fromUtf8(f.typed));
      typed << QString::fromUtf8(f.typed);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QVERIFY(fake::TakeMessages().isEmpty());
    // Enter from the last field saved without any message.
    QVERIFY(editor.Saved());
    QStringList stored = StoredCar();
    stored.removeLast();  // the ID
    QCOMPARE(stored, typed);
  }

  // The year is one a car is made in (up to next year's models) or none; any
  // other is named and nothing is stored.
  void yearIsCheckedAtSave_data() {
    // The accepted range runs from 1900 to the clock's year plus one, which is 2031 + 1 = 2032. An
    // empty year is accepted. "20262008" is one number far above the range.
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("stored");
    QTest::newRow("before 1900") << "1899" << false;
    QTest::newRow("1900") << "1900" << true;
    QTest::newRow("next year") << "2032" << true;
    QTest::newRow("the year after") << "2033" << false;
    QTest::newRow("two years typed together") << "20262008" << false;
    QTest::newRow("none") << "" << true;
  }
  void yearIsCheckedAtSave() {
    QFETCH(QString, year);
    QFETCH(bool, stored);
    AddCarRow(db(), "Олена", "Toyota", "Camry", "VIN1", "AA1234BB");
    TForm54 editor;
    editor.Prepare(EditMode::Change, StoredCar());
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // Six Enters move focus from the client to Edit5, the year.
    for (int i = 0; i < 6; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QLineEdit* yearField = Edit(editor, "Edit5");
    QCOMPARE(QApplication::focusWidget(), yearField);
    QTest::keyClick(yearField, Qt::Key_Delete);
    QTest::keyClicks(yearField, year);
    // The field holds only the typed year, so any earlier value is gone.
    QCOMPARE(yearField->text(), year);
    Click(editor, "BitBtn1");
    const auto shown = fake::TakeMessages();
    QCOMPARE(editor.Saved(), stored);
    // When the save is refused, the stored year stays "2015" from AddCarRow.
    QCOMPARE(StoredCar().value(kYear), stored ? year : QString("2015"));
    if (!stored) {
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0].text, QString("Рік випуску має бути від 1900 до 2032!"));
      QVERIFY(editor.isVisible());
      // The editor stays open with the focus back on the year, ready for correction.
      QCOMPARE(QApplication::focusWidget(), yearField);
    }
    editor.hide();
  }

  void closingRefillsTheJournalsCarFilter() {
    TForm53 w(&journal_);
    // OpenDirectory blocks in the window's modal loop. Closing it from inside must ask the journal
    // for exactly one car-filter refill.
    WhenOpens(w, [&] { w.close(); });
    w.OpenDirectory();
    QCOMPARE(journal_.carRefills, 1);
  }

  // The picker lists one client's cars and writes the chosen one as the
  // thirteen values joined by commas.
  void pickerWritesTheCarDescription() {
    // "Олена Коваль" shares the prefix but is another client, so only the Toyota may be listed for
    // "Олена".
    AddCarRow(db(), "Олена", "Toyota", "Camry", "", "AA1234BB");
    AddCarRow(db(), "Олена Коваль", "Audi", "A4", "WAU", "BC0001AK");
    TForm55 picker;
    FakeGrid grid;
    bool listed = false;
    WhenOpens(picker, [&] {
      listed = ListTexts(List(picker)) == QStringList{"Toyota"};
      List(picker)->setCurrentItem(List(picker)->topLevelItem(0));
      emit List(picker)->itemDoubleClicked(List(picker)->topLevelItem(0), 0);
    });
    QVERIFY(picker.PickCar("Олена", grid));
    QVERIFY(listed);
    QCOMPARE(picker.windowTitle(), QString("Автомобілі клієнта Олена"));
    // Thirteen values: make, model, empty VIN, year, plate, colour, mileage, engine code, volume
    // "1,8", fuel, drive, body and empty note. The volume's own comma and the trailing empty note
    // explain the extra and final commas.
    QCOMPARE(grid.written,
             QString("Toyota,Camry,,2015,AA1234BB,Синій,120000,1ZZ,1,8,Бензин,Передній,Седан,"));
    // A client without cars: an empty list, and closing writes nothing.
    FakeGrid untouched;
    // The same picker is reused. WhenOpens closes it, which makes PickCar return false and leaves
    // the grid's text null.
    WhenOpens(picker, [&] { listed = List(picker)->topLevelItemCount() == 0; });
    QVERIFY(!picker.PickCar("Нікого", untouched));
    QVERIFY(listed);
    QVERIFY(untouched.written.isNull());
  }

  // Enter on the selected car picks it as a double-click does.
  void enterPicksTheSelectedCar() {
    AddCarRow(db(), "Олена", "Toyota", "Camry", "", "AA1234BB");
    AddCarRow(db(), "Олена", "Audi", "A4", "WAU", "BC0001AK");
    TForm55 picker;
    FakeGrid grid;
    WhenOpens(picker, [&] {
      List(picker)->setFocus();
      // Index 1 holds the Audi, as the written text checked below shows. Enter must pick it just
      // as a double-click would.
      SelectRowAt(List(picker), 1);
      QTest::keyClick(List(picker), Qt::Key_Return);
    });
    QVERIFY(picker.PickCar("Олена", grid));
    QVERIFY(grid.written.startsWith("Audi,A4,WAU,2015,BC0001AK,"));
  }
};

ORVELA_TEST_MAIN(ClientCarsTest)
#include "test_client_cars.moc"
