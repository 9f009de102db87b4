// Every drop-down the user types into offers the entries that begin with the
// typed text, and Enter keeps what was typed: typed with real keys into each
// box of each window, a few letters of an offered entry stay a few letters.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/Settings.h"
#include "directories/CarEditor.h"
#include "directories/ClientEditor.h"
#include "directories/KitPartEditor.h"
#include "directories/KitsWindow.h"
#include "documents/DeliveryNoteEditor.h"
#include "documents/InvoiceEditor.h"
#include "journal/JournalWindow.h"
#include "orders/OrderEditor.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// A JournalView whose reload after an order edit does nothing, so the order editor can be given a
// journal without a journal window behind it.
class QuietJournal : public JournalView {
 public:
  void ReloadAfterOrderEdit() override {}
};
// One instance at namespace scope, shared by every order editor the rows open, so it outlives each
// window that points at it.
QuietJournal journal;

using Opening = std::function<std::unique_ptr<QWidget>()>;

// Returns an Opening that builds a new W from the captured arguments on every call, runs fill on
// it when one was given, and hands it back owned as a plain QWidget.
template <typename W, typename... Args>
Opening Made(std::function<void(W&)> fill, Args... args) {
  return [fill, args...] {
    auto w = std::make_unique<W>(args...);
    if (fill) fill(*w);
    return std::unique_ptr<QWidget>(std::move(w));
  };
}

// The names here must match the first column of enterKeepsWhatWasTyped_data; any other name stops
// the whole run through qFatal.
Opening Window(const QString& name) {
  if (name == "order editor")
    return Made<TForm3>(
        [](TForm3& w) {
          w.PrepareNew();
          // The clients come into the box when the user asks for them.
          Find<QToolButton>(w, "SpeedButton10")->click();
        },
        static_cast<JournalView*>(&journal));
  if (name == "car editor") return Made<TForm54>([](TForm54& w) { w.Prepare(EditMode::New); });
  if (name == "client editor") return Made<TForm8>([](TForm8& w) { w.Prepare(EditMode::New); });
  if (name == "kits") return Made<TForm50>([](TForm50& w) { w.Prepare(); });
  if (name == "kit part editor")
    return Made<TForm51>([](TForm51& w) { w.Prepare(EditMode::New); });
  // The null pointer is cast so that the captured argument, and the constructor parameter it
  // reaches, has the type DocumentListView*.
  if (name == "invoice")
    return Made<TForm21>([](TForm21& w) { w.PrepareNew(); },
                         static_cast<DocumentListView*>(nullptr));
  if (name == "delivery note")
    return Made<TForm25>([](TForm25& w) { w.PrepareNew(); },
                         static_cast<DocumentListView*>(nullptr));
  // An empty fill, so Made skips the call and the journal is only constructed, with no preparing
  // step.
  if (name == "journal") return Made<TForm1>({});
  qFatal("no window %s", qPrintable(name));
}

// The shop the boxes offer their entries from.
void AddShop(DataModule& db) {
  // The number in each ProcedureCall matches the count of values passed after it: 14 here (the
  // name, twelve empty texts and 0), 22 for the order below.
  Execute(db, ProcedureCall("PROCCLIENTS", 14),
          {QString("Олександр Коваль"), "", "", "", "", "", "", "", "", "", "", "", "", 0});
  Execute(db, ProcedureCall("PROCAUTOLIST", 1), {QString("Toyota camry")});
  Execute(db, ProcedureCall("PROCVALUTA", 3), {QString("Гривня"), "Гривня", "Україна"});
  Execute(db, ProcedureCall("PROCNAMEZ", 1), {QString("Фільтр масляний")});
  Execute(db, ProcedureCall("PROCBRAND", 1), {QString("Bosch")});
  // The kit repeats the car model, part name and brand added just above, so the same texts appear
  // in more than one table.
  Execute(db, ProcedureCall("PROCCOMPLEKT", 6),
          {QString("Toyota camry"), "AA1234BB", "VIN1", "Фільтр масляний", "Bosch", "A1"});
  // The order row reuses the client, part, brand and car texts from the rows above.
  Execute(db, ProcedureCall("PROCZAKAZLIST", 22),
          {QString("Олександр Коваль"), "Борг", 0, 0, "Грн.", QDate(2026, 3, 7), QDate(2026, 3, 9),
           "Прийняте", 0, 1, "A1", "Фільтр масляний", "Bosch", "Toyota camry", 1, 100, 150, 100,
           150, 50, "", ""});
}

// The keys go where the keyboard is: to the list of offered entries while it shows.
QWidget* Keyboard() {
  // While the list of offered entries is shown it is the active popup, so keys sent to the focus
  // widget instead would not reach it.
  QWidget* popup = QApplication::activePopupWidget();
  return popup ? popup : QApplication::focusWidget();
}

}  // namespace

class SuggestingBoxesTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;

 private slots:
  void initTestCase() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
    // The entries go in before any window is made, since each row makes its window after
    // initTestCase.
    AddShop(database_->db());
    // The journal opens the folder's database on its own.
    WriteSetting("Path", QDir::current().filePath("bd.fdb"));
    WriteSetting("Security", "0");
  }
  void cleanupTestCase() {
    // The database is built in the folder's path, so it is released before the folder.
    database_.reset();
    folder_.reset();
  }

  // Each row pairs a window name from Window with the object name of a box in it; a row is named
  // like "order editor ComboBox5".
  void enterKeepsWhatWasTyped_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    const std::pair<const char*, const char*> rows[] = {
        {"order editor", "ComboBox5"},  {"order editor", "ComboBox1"},
        {"order editor", "ComboBox3"},  {"order editor", "ComboBox2"},
        {"car editor", "ComboBox1"},    {"car editor", "ComboBox2"},
        {"car editor", "ComboBox3"},    {"car editor", "ComboBox4"},
        {"car editor", "ComboBox5"},    {"client editor", "ComboBox1"},
        {"kits", "ComboBox1"},          {"kits", "ComboBox2"},
        {"kit part editor", "ComboBox1"}, {"kit part editor", "ComboBox2"},
        {"invoice", "ComboBox1"},       {"delivery note", "ComboBox1"},
        {"journal", "ComboBox1"}};
    for (const auto& [window, box] : rows)
      QTest::addRow("%s %s", window, box) << QString(window) << QString(box);
  }
  void enterKeepsWhatWasTyped() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    std::unique_ptr<QWidget> w = Window(window)();
    w->show();
    w->activateWindow();
    // The keys sent below go to the active window's popup or focus widget, so the window must be
    // active first.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    fake::TakeMessages();
    auto* combo = Find<QComboBox>(*w, box.toLatin1().constData());
    // Only an editable box has the line edit that is used below.
    QVERIFY(combo->isEditable());
    // An offered entry long enough to type a part of.
    QString entry;
    // Takes the first entry of at least four characters, so at least two are typed: for "Bosch",
    // typed is "Bos".
    for (int i = 0; i < combo->count() && entry.isEmpty(); ++i)
      if (combo->itemText(i).size() >= 4) entry = combo->itemText(i);
    QVERIFY2(!entry.isEmpty(), "the box offers nothing to type");
    const QString typed = entry.left(entry.size() - 2);
    // Typed text that is itself an entry would be kept by Enter either way and would prove
    // nothing.
    QVERIFY(combo->findText(typed) < 0);
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());
    // Selecting everything first makes the typed keys replace the box's current text instead of
    // adding to it.
    combo->lineEdit()->selectAll();
    TypeText(combo, typed);
    QCOMPARE(combo->currentText(), typed);
    QVERIFY2(QApplication::activePopupWidget(), "nothing offered");
    QTest::keyClick(Keyboard(), Qt::Key_Return);
    // Enter must not swap the typed letters for the offered entry.
    QCOMPARE(combo->currentText(), typed);
    w->hide();
  }
};

ORVELA_TEST_MAIN(SuggestingBoxesTest)
#include "test_suggesting_boxes.moc"
