// Parts kits against a real database: the kits window, its part editor and
// the kit ordering window, driven through their controls.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/KitOrderLink.h"
#include "directories/KitOrderWindow.h"
#include "directories/KitPartEditor.h"
#include "directories/KitStore.h"
#include "directories/KitsWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Six named parameters, bound in the order of the Row fields below.
const QString kInsertKitRow = QStringLiteral(
    "insert into COMPLEKT (MAUTO, GOSNOMER, VINCODE, ZNAME, ZBRAND, ZCODE) "
    "values (:A, :B, :C, :D, :E, :F)");

// UTF-8 literals, each turned into a QString with fromUtf8 when inserted.
struct Row {
  const char* car;
  const char* plate;
  const char* vin;
  const char* name;
  const char* brand;
  const char* code;
};

// Two kits of one car and a kit of another; a row left by an older version
// without a VIN code.
const Row kKits[] = {
    {"TOYOTA CAMRY", "AA1234BB", "JTD123", "Фільтр масляний", "Bosch", "F-1"},
    {"TOYOTA CAMRY", "AA1234BB", "JTD123", "Колодки гальмівні", "TRW", "K-2"},
    {"TOYOTA CAMRY", "AA1234BB", "JTD123", "Свічка запалювання", "NGK", "S-3"},
    {"AUDI A4", "BC0001AA", "WAUZZZ", "Ремінь ГРМ", "Gates", "R-1"},
    {"AUDI A4", "BC0001AA", "WAUZZZ", "Помпа", "SKF", "P-2"},
    {"Ваз 2107", "KA7777KA", "", "Фільтр повітряний", "Mann", "V-1"},
};

// The texts of every stored row, "car|plate|vin|name|brand|code", sorted.
QStringList Stored(DataModule& db, const QString& where = QString()) {
  // Each row is joined with | and the rows are sorted, so comparisons ignore the order the
  // database returns. where is appended after the table name and must be empty or begin with
  // "where".
  QStringList out;
  for (const QStringList& r :
       Rows(db.IBQuery1,
            "select MAUTO, GOSNOMER, VINCODE, ZNAME, ZBRAND, ZCODE from COMPLEKT " + where))
    out << r.join(u'|');
  // Closed after reading, so the shared query is not left open for the next statement.
  db.IBQuery1.Close();
  out.sort();
  return out;
}

// The order editor's grid as the kit ordering window sees it.
class FakeGrid : public OrderLineGrid {
 public:
  // Each row starts as twelve empty cells.
  explicit FakeGrid(int rows) : cells(rows, QStringList(12, QString())) {}
  int LineRows() const override { return int(cells.size()); }
  // Scans up from the bottom for the last row with any non-empty cell and returns the index after
  // it. Rows 0 to 2 filled give 3, row 997 alone gives 998, and an empty grid gives 0. Empty rows
  // above the last filled one are not counted as free.
  int FirstFreeLine() const override {
    for (int r = int(cells.size()) - 1; r >= 0; --r)
      for (const QString& c : cells.at(r))
        if (!c.isEmpty()) return r + 1;
    return 0;
  }
  // Only the first five cells are written. The price and the later cells keep what they held, so
  // new lines stay without a price.
  void WriteLineStart(int row, const OrderLineStart& l) override {
    QStringList& c = cells[row];
    c[0] = l.code;
    c[1] = l.name;
    c[2] = l.brand;
    c[3] = l.car;
    c[4] = l.count;
  }
  // Records the first row of each write, so a test can tell how many writes happened and where
  // they started.
  void LinesWritten(int firstRow) override { written << firstRow; }
  QList<QStringList> cells;
  QList<int> written;
};

// A twelve-cell line in the grid's layout, with the price in cell 5.
QStringList Line(const QString& code, const QString& name, const QString& brand, const QString& car,
                 const QString& count, const QString& price = QString()) {
  QStringList l(12, QString());
  l[0] = code;
  l[1] = name;
  l[2] = brand;
  l[3] = car;
  l[4] = count;
  l[5] = price;
  return l;
}

}  // namespace

// The database is built once for the whole case, and init restores only COMPLEKT to kKits before
// each test. Tests that change NAMEZ or BRAND or add a trigger must undo that themselves.
class KitsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;

  DataModule& db() { return database_->db(); }

  template <typename T>
  static T* In(QWidget& w, const char* name) {
    return Find<T>(w, name);
  }
  static QComboBox* Car(QWidget& w) { return In<QComboBox>(w, "ComboBox1"); }
  static QComboBox* Plate(QWidget& w) { return In<QComboBox>(w, "ComboBox2"); }
  static QLineEdit* Vin(QWidget& w) { return In<QLineEdit>(w, "Edit2"); }
  static QTreeWidget* List(QWidget& w) { return In<QTreeWidget>(w, "ListView1"); }
  static void Click(QWidget& w, const char* name) {
    // A real mouse click, which a disabled button ignores.
    QTest::mouseClick(In<QAbstractButton>(w, name), Qt::LeftButton);
  }
  // Selects and deletes the old text, then types key by key, so the box's own length limits and
  // filters apply as they would for a user.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    edit->del();
    TypeText(edit, text);
  }
  static void Enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
  // Activated and waited for, so typing and focus checks reach this window.
  static void Show(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }

  // Fills the part editor once it shows, then presses "Зберегти".
  void EditPartWhenShown(TForm50& w, const QString& name, const QString& brand, const QString& code,
                         QString* caption = nullptr, QStringList* opened = nullptr) {
    // The zero-delay shot runs when the event loop next turns, which happens inside the part
    // editor's own loop once the click opens it. Everything is captured by value except w, so
    // caption and opened must outlive the click.
    QTimer::singleShot(0, &w, [&w, name, brand, code, caption, opened] {
      QWidget& e = *w.PartEditor();
      if (caption) *caption = e.windowTitle();
      auto* n = In<QComboBox>(e, "ComboBox1");
      auto* b = In<QComboBox>(e, "ComboBox2");
      if (opened) *opened = {n->currentText(), b->currentText(), In<QLineEdit>(e, "Edit3")->text()};
      n->setEditText(name);
      b->setEditText(brand);
      In<QLineEdit>(e, "Edit3")->setText(code);
      Click(e, "BitBtn1");
      if (e.isVisible()) w.PartEditor()->reject();  // a refused save must not hang the test
    });
  }

  // SpeedButton6 searches by what the VIN box holds.
  void ShowKitOf(TForm50& w, const QString& vin) {
    Vin(w)->setText(vin);
    Click(w, "SpeedButton6");
  }

 private slots:
  void initTestCase() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
  }
  void cleanupTestCase() {
    database_.reset();
    folder_.reset();
  }
  void init() {
    // COMPLEKT is emptied and refilled with the six kKits rows, and messages are drained, so every
    // test starts from the same kits.
    Execute(db(), "delete from COMPLEKT");
    for (const Row& r : kKits)
      Execute(db(), kInsertKitRow,
              {QString::fromUtf8(r.car), QString::fromUtf8(r.plate), QString::fromUtf8(r.vin),
               QString::fromUtf8(r.name), QString::fromUtf8(r.brand), QString::fromUtf8(r.code)});
    fake::TakeMessages();
  }

  // All letters but the first are lower-cased, and the first keeps its case: "bMW X5" keeps its
  // small b, and an empty name stays empty.
  void displayName_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("upper case") << "TOYOTA CAMRY"
                                << "Toyota camry";
    QTest::newRow("cyrillic") << "ВАЗ 2107"
                              << "Ваз 2107";
    QTest::newRow("first letter kept") << "bMW X5"
                                       << "bmw x5";
    QTest::newRow("empty") << ""
                           << "";
  }
  void displayName() {
    QFETCH(QString, stored);
    QTEST(kits::DisplayName(stored), "shown");
  }

  // Cars are listed by display name, Latin before Cyrillic. The window opens on the first, Audi
  // a4, with its plate, its VIN and its parts sorted by name.
  void opensOnFirstCarInDisplayForm() {
    TForm50 w;
    w.Prepare();
    Show(w);
    QCOMPARE(w.windowTitle(), QString("Комплект автозапчастин"));
    QStringList cars;
    for (int i = 0; i < Car(w)->count(); ++i) cars << Car(w)->itemText(i);
    QCOMPARE(cars, (QStringList{"Audi a4", "Toyota camry", "Ваз 2107"}));
    QCOMPARE(Car(w)->currentText(), QString("Audi a4"));
    QCOMPARE(Plate(w)->currentText(), QString("BC0001AA"));
    QCOMPARE(Vin(w)->text(), QString("WAUZZZ"));
    QCOMPARE(ListTexts(List(w)), (QStringList{"Помпа", "Ремінь ГРМ"}));
    // The VIN box has focus on opening.
    QCOMPARE(QApplication::focusWidget(), Vin(w));

    // Choosing another car shows its plates in upper case and its kit.
    Pick(Car(w), "Toyota camry");
    QCOMPARE(Plate(w)->currentText(), QString("AA1234BB"));
    QCOMPARE(Vin(w)->text(), QString("JTD123"));
    QCOMPARE(ListTexts(List(w)),
             (QStringList{"Колодки гальмівні", "Свічка запалювання", "Фільтр масляний"}));
    // Column 2 holds the codes, in the order of the names sorted above.
    QCOMPARE(ListTexts(List(w), 2), (QStringList{"K-2", "S-3", "F-1"}));
  }

  // With no rows, the window opens with every box empty and shows no message.
  void opensOnAnEmptyTable() {
    Execute(db(), "delete from COMPLEKT");
    TForm50 w;
    w.Prepare();
    Show(w);
    QCOMPARE(Car(w)->count(), 0);
    QCOMPARE(Plate(w)->count(), 0);
    QCOMPARE(Vin(w)->text(), QString());
    QCOMPARE(List(w)->topLevelItemCount(), 0);
    QCOMPARE(ShownTexts(), QStringList());
  }

  void vinSearchIgnoresLetterCase() {
    TForm50 w;
    w.Prepare();
    Show(w);
    // Lower-case input finds the kit stored as JTD123. After the search the car box shows the
    // stored form, not the display form, and the VIN box shows the stored VIN.
    TypeInto(Vin(w), "jtd123");
    Enter(Vin(w));  // Enter in the VIN box searches
    QCOMPARE(ShownTexts(), QStringList());
    QCOMPARE(Car(w)->currentText(), QString("TOYOTA CAMRY"));  // as stored
    QCOMPARE(Plate(w)->currentText(), QString("AA1234BB"));
    QCOMPARE(Vin(w)->text(), QString("JTD123"));
    QCOMPARE(List(w)->topLevelItemCount(), 3);
  }

  void vinSearchRefusals_data() {
    // An empty box and a VIN that no kit has each give one warning, and focus returns to the VIN
    // box.
    QTest::addColumn<QString>("vin");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty") << ""
                           << "Вкажить VIN-код!"
                           << "Увага!";
    QTest::newRow("unknown") << "NOPE"
                             << "Нема результатів. Перевірте VIN-код!"
                             << "Увага!!";
  }
  void vinSearchRefusals() {
    QFETCH(QString, vin);
    TForm50 w;
    w.Prepare();
    Show(w);
    ShowKitOf(w, vin);
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QTEST(shown.first().text, "message");
    QTEST(shown.first().caption, "caption");
    QCOMPARE(QApplication::focusWidget(), Vin(w));
  }

  void addingToThreePartKitLeavesFour() {
    TForm50 w;
    w.Prepare();
    Show(w);
    // Lower case finds JTD123's three-part kit.
    ShowKitOf(w, "jtd123");
    QString caption;
    EditPartWhenShown(w, "Амортизатор", "Kayaba", "A-9", &caption);
    Click(w, "SpeedButton1");
    QCOMPARE(caption, QString("Додати запчастину"));
    QCOMPARE(ShownTexts(), QStringList());
    QCOMPARE(Stored(db(), "where VINCODE = 'JTD123'"),
             (QStringList{"TOYOTA CAMRY|AA1234BB|JTD123|Амортизатор|Kayaba|A-9",
                          "TOYOTA CAMRY|AA1234BB|JTD123|Колодки гальмівні|TRW|K-2",
                          "TOYOTA CAMRY|AA1234BB|JTD123|Свічка запалювання|NGK|S-3",
                          "TOYOTA CAMRY|AA1234BB|JTD123|Фільтр масляний|Bosch|F-1"}));
    // The six kKits rows plus the added one.
    QCOMPARE(Stored(db()).size(), 7);  // the other kits untouched
    QCOMPARE(ListTexts(List(w)), (QStringList{"Амортизатор", "Колодки гальмівні",
                                              "Свічка запалювання", "Фільтр масляний"}));
    // The added part is the current item and sorts first by name.
    QCOMPARE(List(w)->currentItem()->text(0), QString("Амортизатор"));
  }

  void changingAPartResortsTheList() {
    TForm50 w;
    w.Prepare();
    Show(w);
    ShowKitOf(w, "JTD123");
    QVERIFY(SelectRow(List(w), 0, "Фільтр масляний"));
    QString caption;
    QStringList opened;
    EditPartWhenShown(w, "Автофільтр", "Bosch", "F-1", &caption, &opened);
    // The double-click opens the editor in change mode with the selected part's name, maker and
    // code. The renamed part replaces the old row instead of adding one, so the kit still has
    // three rows.
    emit List(w)->itemDoubleClicked(List(w)->currentItem(), 0);  // as "Змінити дані"
    QCOMPARE(caption, QString("Змінити дані"));
    QCOMPARE(opened, (QStringList{"Фільтр масляний", "Bosch", "F-1"}));
    QCOMPARE(ListTexts(List(w)),
             (QStringList{"Автофільтр", "Колодки гальмівні", "Свічка запалювання"}));
    QCOMPARE(Stored(db(), "where VINCODE = 'JTD123'").size(), 3);
    QVERIFY(!Stored(db(), "where VINCODE = 'JTD123'").join(u'\n').contains("Фільтр масляний"));
  }

  void partEditorChecks_data() {
    // A brand of a single space counts as missing. The checks run name, maker, code in turn, so
    // the row with all three empty reports only the name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no name") << ""
                             << ""
                             << ""
                             << "Вкажіть найменування!"
                             << "ComboBox1";
    QTest::newRow("no manufacturer") << "Помпа"
                                     << " "
                                     << "X"
                                     << "Вкажіть виробника!"
                                     << "ComboBox2";
    QTest::newRow("no code") << "Помпа"
                             << "SKF"
                             << ""
                             << "Вкажіть код запчастини!"
                             << "Edit3";
  }
  void partEditorChecks() {
    QFETCH(QString, name);
    QFETCH(QString, brand);
    QFETCH(QString, code);
    QFETCH(QString, focus);
    TForm51 e;
    e.Prepare(EditMode::New);
    Show(e);
    In<QComboBox>(e, "ComboBox1")->setEditText(name);
    In<QComboBox>(e, "ComboBox2")->setEditText(brand);
    In<QLineEdit>(e, "Edit3")->setText(code);
    Click(e, "BitBtn1");
    QFETCH(QString, message);
    QCOMPARE(ShownTexts(), QStringList{message});
    QVERIFY(e.isVisible());
    QWidget* f = QApplication::focusWidget();
    // When a combo box has focus, its inner line edit is the focus widget, so the test climbs to
    // the combo to compare object names.
    if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
    QVERIFY(f);
    QCOMPARE(f->objectName(), focus);
  }

  // The part editor keeps its lists between openings while the names and
  // makers are unchanged, and lists a name or maker added, renamed or removed
  // meanwhile (at this or another workstation) at its next opening; it opens
  // with empty boxes either way.
  void partEditorListsFollowTheDatabase() {
    // Starts from one name and one maker. Each Prepare then shows whether an insert, a rename or a
    // delete since the last opening is listed.
    Execute(db(), "delete from NAMEZ");
    Execute(db(), "delete from BRAND");
    Execute(db(), "insert into NAMEZ (ZNAMES) values ('Фільтр масляний')");
    Execute(db(), "insert into BRAND (NAMEBRAND) values ('Bosch')");
    TForm51 e;
    auto names = [&] { return ListTexts(In<QComboBox>(e, "ComboBox1")->view()); };
    auto makers = [&] { return ListTexts(In<QComboBox>(e, "ComboBox2")->view()); };
    e.Prepare(EditMode::New);
    QCOMPARE(names(), QStringList{"Фільтр масляний"});
    In<QComboBox>(e, "ComboBox1")->setEditText("Щось");
    // Reopening with unchanged tables keeps the list, and the text typed before is cleared.
    e.Prepare(EditMode::New);
    QCOMPARE(names(), QStringList{"Фільтр масляний"});
    QCOMPARE(In<QComboBox>(e, "ComboBox1")->currentText(), QString());
    Execute(db(), "insert into NAMEZ (ZNAMES) values ('Амортизатор')");
    e.Prepare(EditMode::New);
    QCOMPARE(names(), (QStringList{"Амортизатор", "Фільтр масляний"}));
    // Renaming the only maker replaces it in the list instead of adding to it.
    Execute(db(), "update BRAND set NAMEBRAND = 'Febi'");
    e.Prepare(EditMode::New);
    QCOMPARE(makers(), QStringList{"Febi"});
    Execute(db(), "delete from NAMEZ where ZNAMES = 'Амортизатор'");
    e.Prepare(EditMode::New);
    QCOMPARE(names(), QStringList{"Фільтр масляний"});
  }

  // The boxes of the kits window and of the part editor take what their
  // columns hold, counted as the database counts (code points): 100 emoji fill
  // a VIN or a code of 100 characters, and the 251st letter of a name stays out.
  void boxesCountCharactersAsTheDatabase() {
    // Each emoji is two UTF-16 units, so 100 of them are 200 units in a QString, yet the box must
    // stop at 100 code points.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\x97");  // U+1F697
    TForm50 w;
    w.Prepare();
    Show(w);
    TypeInto(Vin(w), emoji.repeated(101));
    QCOMPARE(Vin(w)->text(), emoji.repeated(100));
    w.hide();

    TForm51 e;
    e.Prepare(EditMode::New);
    Show(e);
    TypeInto(In<QLineEdit>(e, "Edit3"), emoji.repeated(101));
    QCOMPARE(In<QLineEdit>(e, "Edit3")->text(), emoji.repeated(100));
    In<QComboBox>(e, "ComboBox1")->setFocus();
    // Typed into the window, the keys reach the focused name box, and 251 letters leave 250.
    TypeText(&e, QString(251, u'П'));
    QCOMPARE(In<QComboBox>(e, "ComboBox1")->currentText(), QString(250, u'П'));
  }

  void partEditorEnterChain() {
    Execute(db(), "insert into NAMEZ (ZNAMES) values ('ФІЛЬТР МАСЛЯНИЙ')");
    TForm51 e;
    e.Prepare(EditMode::New);
    Show(e);
    // The name stored in upper case is listed in its display form at index 0, and the box still
    // opens empty.
    QCOMPARE(In<QComboBox>(e, "ComboBox1")->findText("Фільтр масляний"), 0);  // display form
    QCOMPARE(In<QComboBox>(e, "ComboBox1")->currentText(), QString());
    TypeText(&e, "Помпа");
    // Enter in the name box moves focus to the maker, Enter there moves it to the code box, and
    // Enter in the code box saves.
    Enter(QApplication::focusWidget());
    TypeText(&e, "SKF");
    Enter(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget(), In<QLineEdit>(e, "Edit3"));
    TypeText(&e, "P-7");
    Enter(QApplication::focusWidget());  // presses "Зберегти"
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(In<QComboBox>(e, "ComboBox1")->currentText(), QString("Помпа"));
    QCOMPARE(In<QComboBox>(e, "ComboBox2")->currentText(), QString("SKF"));
    // NAMEZ is emptied again because init restores only COMPLEKT.
    Execute(db(), "delete from NAMEZ");
  }

  // An empty VIN box would have matched every kit stored without a code.
  void emptyVinRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("add") << "SpeedButton1";
    QTest::newRow("change") << "SpeedButton2";
    QTest::newRow("remove") << "SpeedButton3";
  }
  void emptyVinRefused() {
    QFETCH(QString, button);
    TForm50 w;
    w.Prepare();
    Show(w);
    // The Ваз kit is stored with an empty VIN, so picking it leaves the VIN box empty.
    Pick(Car(w), "Ваз 2107");  // the kit without a VIN code
    QCOMPARE(Vin(w)->text(), QString());
    QCOMPARE(List(w)->topLevelItemCount(), 1);
    List(w)->setCurrentItem(List(w)->topLevelItem(0));
    const QStringList before = Stored(db());
    Click(w, qPrintable(button));
    QCOMPARE(ShownTexts(),
             QStringList{"Вкажіть VIN-код автомобіля: без нього комплект не зберегти!"});
    QCOMPARE(QApplication::focusWidget(), Vin(w));
    // The part editor never opens, and the table is unchanged.
    QVERIFY(!w.PartEditor()->isVisible());
    QCOMPARE(Stored(db()), before);
  }

  // A kit without a VIN code gets one when a part is added after typing it;
  // no other kit is touched.
  void kitWithoutVinGetsOne() {
    TForm50 w;
    w.Prepare();
    Show(w);
    Pick(Car(w), "Ваз 2107");
    // The VIN typed before adding is also written to the kit's existing row, giving two rows under
    // XTA210700 and 7 in all.
    TypeInto(Vin(w), "XTA210700");
    EditPartWhenShown(w, "Ремкомплект", "Fenox", "RK-1");
    Click(w, "SpeedButton1");
    QCOMPARE(Stored(db(), "where VINCODE = 'XTA210700'"),
             (QStringList{"Ваз 2107|KA7777KA|XTA210700|Ремкомплект|Fenox|RK-1",
                          "Ваз 2107|KA7777KA|XTA210700|Фільтр повітряний|Mann|V-1"}));
    QCOMPARE(Stored(db()).size(), 7);
  }

  // The rows replaced are those on screen, whatever the VIN box says now.
  void editedVinMovesTheKitInsteadOfCopying() {
    TForm50 w;
    w.Prepare();
    Show(w);
    ShowKitOf(w, "JTD123");
    // The list still shows JTD123's kit. Adding moves those three rows to JTD999 together with the
    // new part, leaving none under JTD123 and 7 rows in all.
    TypeInto(Vin(w), "JTD999");
    EditPartWhenShown(w, "Амортизатор", "Kayaba", "A-9");
    Click(w, "SpeedButton1");
    QCOMPARE(Stored(db(), "where VINCODE = 'JTD123'"), QStringList());
    QCOMPARE(Stored(db(), "where VINCODE = 'JTD999'").size(), 4);
    QCOMPARE(Stored(db()).size(), 7);
  }

  void vinOfAnotherKitRefused() {
    TForm50 w;
    w.Prepare();
    Show(w);
    ShowKitOf(w, "JTD123");
    // wauzzz matches the Audi kit's WAUZZZ with case ignored, and the message repeats what was
    // typed.
    TypeInto(Vin(w), "wauzzz");
    const QStringList before = Stored(db());
    Click(w, "SpeedButton1");
    QCOMPARE(ShownTexts(), QStringList{"Комплект з VIN-кодом wauzzz вже є. Знайдіть його кнопкою "
                                       "\"Пошук по VIN-коду\"."});
    QCOMPARE(Stored(db()), before);
  }

  void newKitFromTypedBoxes() {
    TForm50 w;
    w.Prepare();
    Show(w);
    TypeInto(Car(w)->lineEdit(), "Skoda Octavia");
    // Enter in the car box moves focus to the plate box, and Enter there moves it to the VIN box.
    Enter(Car(w));
    QCOMPARE(QApplication::focusWidget(), Plate(w));
    QCOMPARE(List(w)->topLevelItemCount(), 0);  // no kit for that car yet
    TypeText(&w, "AI5555EE");
    Enter(Plate(w));
    QCOMPARE(QApplication::focusWidget(), Vin(w));
    TypeText(&w, "TMB777");
    EditPartWhenShown(w, "Помпа", "SKF", "P-5");
    Click(w, "SpeedButton1");
    QCOMPARE(Stored(db(), "where VINCODE = 'TMB777'"),
             QStringList{"Skoda Octavia|AI5555EE|TMB777|Помпа|SKF|P-5"});
    QCOMPARE(Stored(db()).size(), 7);
  }

  void rewriteRefusedMidwayKeepsOldKit() {
    db().IBQuery1.Unprepare();
    Execute(db(), "create exception E_KIT_REFUSED 'Код відхилено'");
    // The trigger raises E_KIT_REFUSED for any inserted row whose code is BAD, so saving the
    // middle part with that code fails at the database.
    Execute(db(),
            "create trigger KIT_REFUSE for COMPLEKT before insert as begin "
            "if (new.ZCODE = 'BAD') then exception E_KIT_REFUSED; end");
    TForm50 w;
    w.Prepare();
    Show(w);
    ShowKitOf(w, "JTD123");
    const QStringList before = Stored(db());
    // IDs are compared too, so deleting and reinserting the same values would not pass.
    const QList<QStringList> idsBefore = Rows(db().IBQuery1, "select ID from COMPLEKT order by ID");
    db().IBQuery1.Close();
    QVERIFY(SelectRow(List(w), 0, "Свічка запалювання"));  // the middle one of three
    EditPartWhenShown(w, "Свічка запалювання", "NGK", "BAD");
    Click(w, "SpeedButton2");
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    db().IBQuery1.Unprepare();
    // Dropped before any assertion, because a failing QCOMPARE returns from the test and would
    // leave the trigger in place for later tests.
    Execute(db(), "drop trigger KIT_REFUSE");
    Execute(db(), "drop exception E_KIT_REFUSED");
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().caption, QString("Помилка"));
    QVERIFY2(shown.first().text.contains("Код відхилено"), qPrintable(shown.first().text));
    QCOMPARE(Stored(db()), before);
    QCOMPARE(Rows(db().IBQuery1, "select ID from COMPLEKT order by ID"), idsBefore);
    db().IBQuery1.Close();
    QCOMPARE(ListTexts(List(w), 2), (QStringList{"K-2", "S-3", "F-1"}));  // what is stored
  }

  void removingAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    // No leaves all three parts; Yes leaves two.
    QTest::newRow("no") << int(MsgNo) << 3;
    QTest::newRow("yes") << int(MsgYes) << 2;
  }
  void removingAsksFirst() {
    QFETCH(int, answer);
    TForm50 w;
    w.Prepare();
    Show(w);
    ShowKitOf(w, "JTD123");
    QVERIFY(SelectRow(List(w), 0, "Фільтр масляний"));
    fake::QueueAnswer(answer);
    Click(w, "SpeedButton3");
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    // The question lower-cases the part name and adds its maker and code, and its default answer
    // is No.
    QCOMPARE(shown.first().text, QString("Прибрати фільтр масляний Bosch F-1?"));
    QCOMPARE(shown.first().caption, QString("Запит"));
    QCOMPARE(shown.first().defaultButton, int(MsgNo));
    // The table and the list are both checked against the same count.
    QTEST(int(Stored(db(), "where VINCODE = 'JTD123'").size()), "left");
    QTEST(List(w)->topLevelItemCount(), "left");
  }

  void removingTheLastPartLeavesNoRow() {
    TForm50 w;
    w.Prepare();
    Show(w);
    ShowKitOf(w, "WAUZZZ");
    // Each pass removes the top row, so two passes empty the two-part Audi kit.
    for (int i = 0; i < 2; ++i) {
      List(w)->setCurrentItem(List(w)->topLevelItem(0));
      fake::QueueAnswer(MsgYes);
      Click(w, "SpeedButton3");
    }
    QCOMPARE(Stored(db(), "where VINCODE = 'WAUZZZ'"), QStringList());
    QCOMPARE(List(w)->topLevelItemCount(), 0);
  }

  void changeOrRemoveNeedsARow_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("change") << "SpeedButton2";
    QTest::newRow("remove") << "SpeedButton3";
  }
  void changeOrRemoveNeedsARow() {
    QFETCH(QString, button);
    TForm50 w;
    w.Prepare();
    Show(w);
    List(w)->clearSelection();
    Click(w, qPrintable(button));
    QCOMPARE(ShownTexts(), QStringList{"Виберіть запчастину з переліку!"});
  }

  // ---- the kit ordering window ---------------------------------------------

  void orderingFillsTheLinesAfterTheOrder_data() {
    QTest::addColumn<bool>("byVin");
    // Chosen by car, the line carries the car's display form; found by VIN, it carries the stored
    // form.
    QTest::addColumn<QString>("car");
    QTest::newRow("chosen by car") << false << "Toyota camry";
    QTest::newRow("found by VIN") << true << "TOYOTA CAMRY";
  }
  void orderingFillsTheLinesAfterTheOrder() {
    QFETCH(bool, byVin);
    QFETCH(QString, car);
    // Five parts, and an order of three lines.
    for (const char* extra : {"Амортизатор", "Помпа"})
      Execute(db(), kInsertKitRow,
              {"TOYOTA CAMRY", "AA1234BB", "JTD123", QString::fromUtf8(extra), "X", "Z"});
    // 999 rows, with the first three holding an order, so the first free line is 3.
    FakeGrid grid(999);
    for (int r = 0; r < 3; ++r)
      grid.cells[r] =
          Line(QString("C%1").arg(r), QString("Товар %1").arg(r), "B", "Авто", "2", "10,00");
    const QList<QStringList> before = grid.cells.mid(0, 3);

    TForm52 w;
    w.Prepare(&grid);
    Show(w);
    QCOMPARE(w.windowTitle(), QString("Замовлення комплекта"));
    if (byVin) {
      Vin(w)->setText("jtd123");
      Click(w, "SpeedButton1");
    } else {
      Pick(Car(w), "Toyota camry");
    }
    QTreeWidget* list = List(w);
    QCOMPARE(list->topLevelItemCount(), 5);
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);  // Колодки гальмівні
    list->topLevelItem(4)->setCheckState(0, Qt::Checked);  // Фільтр масляний
    Click(w, "BitBtn1");
    QCOMPARE(ShownTexts(), QStringList());
    QVERIFY(!w.isVisible());
    // The three order lines are untouched. The ticked parts follow at rows 3 and 4 with count 1
    // and no price, row 5 stays empty, and one write started at row 3.
    QCOMPARE(grid.cells.mid(0, 3), before);
    QCOMPARE(grid.cells.at(3), Line("K-2", "Колодки гальмівні", "TRW", car, "1"));
    QCOMPARE(grid.cells.at(4), Line("F-1", "Фільтр масляний", "Bosch", car, "1"));
    QCOMPARE(grid.cells.at(5), QStringList(12, QString()));
    QCOMPARE(grid.written, QList<int>{3});
  }

  void orderingNeedsATick() {
    FakeGrid grid(999);
    TForm52 w;
    w.Prepare(&grid);
    Show(w);
    Click(w, "BitBtn1");
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QString("Виберіть потрібні запчастини!"));
    QCOMPARE(shown.first().icon, MsgIcon::Warning);
    QVERIFY(w.isVisible());
  }

  void orderingRefusesToOverflowTheGrid() {
    FakeGrid grid(999);
    grid.cells[997] = Line("C", "Товар", "B", "Авто", "1");  // one line left
    TForm52 w;
    w.Prepare(&grid);
    Show(w);
    // Ticks the first two parts listed on opening, one more than fits.
    for (int i = 0; i < 2; ++i) List(w)->topLevelItem(i)->setCheckState(0, Qt::Checked);
    Click(w, "BitBtn1");
    QCOMPARE(ShownTexts(), QStringList{"У замовленні вільних рядків лише 1, а вибрано запчастин 2. "
                                       "Зніміть позначки із зайвих."});
    QVERIFY(w.isVisible());
    // Nothing is written when the refusal is shown.
    QCOMPARE(grid.cells.at(998), QStringList(12, QString()));
    QCOMPARE(grid.written, QList<int>());
  }

  void orderingVinSearchWord() {
    FakeGrid grid(999);
    TForm52 w;
    w.Prepare(&grid);
    Show(w);
    // With the VIN box emptied, the ordering window's VIN search warns instead of searching.
    Vin(w)->clear();
    Click(w, "SpeedButton1");
    QCOMPARE(ShownTexts(), QStringList{"Вкажіть VIN-код!"});
  }
};

ORVELA_TEST_MAIN(KitsTest)
#include "test_kits.moc"
