// The lookup picker over a real embedded database: which list for which
// caller and column, the prefix search in both letter cases, the placeholder,
// and the choice handed to the caller.
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "app/Database.h"
#include "lookup/LookupPicker.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Stands in for the grid that opens the picker: it reports whatever column the test sets, records
// every text written back and counts focus requests, so tests can check exactly what the picker
// handed to its caller.
class FakeCaller : public LookupCaller {
 public:
  int CurrentColumn() const override { return column; }
  void WriteCurrentCell(const QString& text) override { written << text; }
  void FocusGrid() override { ++focused; }
  int column = 1;
  QStringList written;
  int focused = 0;
};

// Builds the call text from the parameters, e.g. extra = 2 gives "execute procedure
// P(-1,:p1,:e0,:e1)" with the text bound first and two null values after it; PROCPOSTAVKA is
// called with nine extra nulls.
void Add(DataModule& db, const QString& procedure, const QString& text, int extra = 0) {
  QString sql = "execute procedure " + procedure + "(-1,:p1";
  QList<DbValue> values{text};
  for (int i = 0; i < extra; ++i) {
    sql += QString(",:e%1").arg(i);
    values << DbValue();
  }
  Execute(db, sql + ")", values);
}

// Alphabetical order as the shop's staff expect it: Latin first, then the
// Ukrainian alphabet, letter case aside.
const QStringList kAllNames{"Brake pad",  "Амортизатор", "Свічка",         "фара ліва",
                            "ФАРА права", "Фіксатор",    "Фільтр масляний"};

// Inserts the names deliberately out of order so the expected kAllNames order must come from the
// picker's own sorting; the seven names here are the count of 7 checked in the search tests.
struct Fixture {
  TestFolder folder;
  TestDatabase t{folder.path()};
  Fixture() {
    for (const char* n : {"Фільтр масляний", "фара ліва", "Свічка", "Амортизатор", "ФАРА права",
                          "Фіксатор", "Brake pad"})
      Add(t.db(), "PROCNAMEZ", QString::fromUtf8(n));
    for (const char* n : {"Bosch", "NGK", "Борг-Варнер"}) Add(t.db(), "PROCBRAND", n);
    for (const char* n : {"Омега", "Автотехнік"}) Add(t.db(), "PROCPOSTAVKA", n, 9);
    for (const char* n : {"шт.", "компл."}) Add(t.db(), "PROCEDIZMLIST", n);
  }
};

// Both helpers find widgets by object name, so renaming ListView1 or Edit1 in the picker breaks
// every test here.
QTreeWidget* List(const TForm4& picker) {
  return Find<QTreeWidget>(picker, "ListView1");
}
QLineEdit* Search(const TForm4& picker) {
  return Find<QLineEdit>(picker, "Edit1");
}

}  // namespace

class LookupPickerTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row maps a caller and grid column to the list it should show; combinations with no list
  // expect an empty one, and the name column differs by caller (column 1 for caller 1, column 0
  // for caller 2).
  void listByCallerAndColumn_data() {
    QTest::addColumn<int>("caller");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("order, name") << 1 << 1 << kAllNames;
    QTest::newRow("order, maker") << 1 << 2 << QStringList{"Bosch", "NGK", "Борг-Варнер"};
    QTest::newRow("order, supplier") << 1 << 10 << QStringList{"Автотехнік", "Омега"};
    QTest::newRow("order, car") << 1 << 3 << QStringList{};
    QTest::newRow("receipt, name") << 2 << 0 << kAllNames;
    QTest::newRow("invoice, unit") << 3 << 2 << QStringList{"компл.", "шт."};
    QTest::newRow("delivery note, unit") << 4 << 2 << QStringList{"компл.", "шт."};
    QTest::newRow("delivery note, other column") << 4 << 1 << QStringList{};
  }
  // A fresh fixture per row keeps inserted rows from leaking between cases; SetCaller comes before
  // Prepare, and the title and placeholder are checked even where the list is empty.
  void listByCallerAndColumn() {
    QFETCH(int, caller);
    QFETCH(int, column);
    Fixture f;
    FakeCaller c;
    c.column = column;
    TForm4 picker;
    picker.SetCaller(caller, &c);
    picker.Prepare();
    QTEST(ListTexts(List(picker)), "entries");
    QCOMPARE(picker.windowTitle(), QString("Довідник"));
    QCOMPARE(Search(picker)->text(), QString("Пошук..."));
  }

  // Lower and upper case give the same two rows, so matching ignores case; "ФІЛ" keeps Фільтр but
  // drops Фіксатор, and "я" matches nothing.
  void prefixSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("lower case") << "фа" << QStringList{"фара ліва", "ФАРА права"};
    QTest::newRow("upper case") << "ФА" << QStringList{"фара ліва", "ФАРА права"};
    QTest::newRow("ukrainian letter") << "ФІЛ" << QStringList{"Фільтр масляний"};
    QTest::newRow("two words") << "фільтр м" << QStringList{"Фільтр масляний"};
    QTest::newRow("latin") << "br" << QStringList{"Brake pad"};
    QTest::newRow("nothing") << "я" << QStringList{};
  }
  void prefixSearch() {
    QFETCH(QString, typed);
    Fixture f;
    FakeCaller c;
    TForm4 picker;
    picker.SetCaller(kCallerOrderEditor, &c);
    picker.Prepare();
    TypeText(Search(picker), typed);
    QCOMPARE(Search(picker)->text(), typed);  // the placeholder went with the first key
    QTEST(ListTexts(List(picker)), "entries");

    // Emptying the field brings the whole list back.
    for (int i = 0; i < typed.size(); ++i) QTest::keyClick(Search(picker), Qt::Key_Backspace);
    QCOMPARE(Search(picker)->text(), QString());
    // Seven is every name from the fixture, so the full list is back once the field is empty.
    QCOMPARE(List(picker)->topLevelItemCount(), 7);
  }

  // Keys that type nothing leave the prompt standing for no search.
  void keyWithoutCharacterKeepsTheWholeList() {
    Fixture f;
    FakeCaller c;
    TForm4 picker;
    picker.SetCaller(kCallerOrderEditor, &c);
    picker.Prepare();
    // Each key is checked right after its own press, so any one of them clearing the prompt or
    // filtering the list fails here.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Shift, Qt::Key_Home}) {
      QTest::keyClick(Search(picker), key);
      QCOMPARE(Search(picker)->text(), QString("Пошук..."));
      QCOMPARE(List(picker)->topLevelItemCount(), 7);
    }
  }

  void placeholderOnlyClearsItself() {
    Fixture f;
    FakeCaller c;
    TForm4 picker;
    picker.SetCaller(kCallerOrderEditor, &c);
    picker.Prepare();
    // The text is set one dot short of the prompt; typing "." completes it without clearing, and
    // the next key "Ф" then replaces the whole prompt, so clearing depends on the field holding
    // exactly the prompt when the key arrives.
    Search(picker)->setText("Пошук..");
    TypeText(Search(picker), ".");
    QCOMPARE(Search(picker)->text(), QString("Пошук..."));
    TypeText(Search(picker), "Ф");
    QCOMPARE(Search(picker)->text(), QString("Ф"));
  }

  void doubleClickWritesIntoTheCaller() {
    Fixture f;
    FakeCaller c;
    TForm4 picker;
    picker.SetCaller(kCallerOrderEditor, &c);
    picker.Prepare();
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // A single click precedes the double click so the row is selected before the double click
    // lands on it.
    QTreeWidgetItem* item = List(picker)->findItems("ФАРА права", Qt::MatchExactly).first();
    const QPoint at = List(picker)->visualItemRect(item).center();
    QTest::mouseClick(List(picker)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List(picker)->viewport(), Qt::LeftButton, {}, at);
    // One written text and one focus request show the choice is passed back once; the picker then
    // closes as accepted.
    QCOMPARE(c.written, QStringList{"ФАРА права"});
    QCOMPARE(c.focused, 1);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
  }
};

ORVELA_TEST_MAIN(LookupPickerTest)
#include "test_lookup_picker.moc"
