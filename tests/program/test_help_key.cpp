// F1 in every window opens the user guide's page about that window (through
// the fake opener), or the working folder's Help.chm when the shop keeps one
// there; the journal's "Допомога" → "Посібник користувача" does the same.
// This test runs beside the program, whose build copies the guide there.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "app/Installation.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "directories/CarEditor.h"
#include "directories/CarPickerWindow.h"
#include "directories/CarsWindow.h"
#include "directories/ClientEditor.h"
#include "directories/ClientInfoWindow.h"
#include "directories/ClientsWindow.h"
#include "directories/CurrenciesWindow.h"
#include "directories/KitOrderWindow.h"
#include "directories/KitPartEditor.h"
#include "directories/KitsWindow.h"
#include "directories/RequisitesWindow.h"
#include "directories/SimpleListWindow.h"
#include "directories/SupplierEditor.h"
#include "directories/SuppliersWindow.h"
#include "documents/DeliveryNoteEditor.h"
#include "documents/DocumentJournal.h"
#include "documents/InvoiceEditor.h"
#include "documents/ReceiptEditor.h"
#include "journal/JournalWindow.h"
#include "journal/PeriodDialog.h"
#include "orders/MailSettingsWindow.h"
#include "orders/MailWindow.h"
#include "orders/OrderEditor.h"
#include "prices/PriceListsWindow.h"
#include "prices/PriceRulesWindow.h"
#include "prices/PriceSearchWindow.h"
#include "reports/PrintPreview.h"
#include "service/AboutWindow.h"
#include "service/CalendarWindow.h"
#include "service/LoginWindow.h"
#include "service/RateWindow.h"
#include "service/RestoreWindow.h"
#include "service/SettingsWindow.h"
#include "statistics/ProfitWindow.h"
#include "statistics/SalesWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"
#include "widgets/Dialogs.h"
#include "widgets/HelpKey.h"

namespace {

// Runs every window of the program through F1 and checks which page the fake opener is asked to
// open. Each entry of the table from Rows names a window, a Making that builds a fresh Scene for
// it, and the guide page expected for it. One builds a single window; Over builds a window on top
// of the window it belongs to. The test data doubles each entry, with and without a Help.chm in
// the working folder. PressF1 sends the key to the focused control, and the fake seams collect the
// started programs and shown messages afterwards.
class QuietJournal : public JournalView {
 public:
  void ReloadAfterOrderEdit() override {}
};

// Refuses every archive and never ends the program, so a restore window can be built and shown
// without touching anything.
class NoRestore : public ArchiveRestorer {
 public:
  bool RestoreFrom(const QString&) override { return false; }
  void EndAfterRestore() override {}
};

// Kept at namespace scope so that the addresses handed to window constructors from Rows stay valid
// for every data row, not only inside one factory call.
QuietJournal quietJournal;
FakeJournal clientJournal;
NoRestore restorer;

// The window to press F1 in and the windows it needs alive.
struct Scene {
  // Owns every window of the scene; front only points into it and is the window that gets the key.
  std::vector<std::unique_ptr<QWidget>> windows;
  QWidget* front = nullptr;
};
using Making = std::function<Scene()>;

// Captures fill and args by value, so every call of the returned Making builds a new window; an
// empty fill leaves the window as its constructor made it.
template <typename W, typename... Args>
Making One(std::function<void(W&)> fill, Args... args) {
  return [fill, args...] {
    Scene s;
    auto w = std::make_unique<W>(args...);
    if (fill) fill(*w);
    s.front = w.get();
    s.windows.push_back(std::move(w));
    return s;
  };
}

// `W` opened over `Below`, as the program opens it: a box or the preview.
template <typename Below, typename W>
Making Over(std::function<void(Below&)> fill) {
  return [fill] {
    Scene s;
    // The lower window gets a null DocumentListView pointer, the same as the standalone document
    // editors in Rows.
    auto below = std::make_unique<Below>(static_cast<DocumentListView*>(nullptr));
    if (fill) fill(*below);
    auto w = std::make_unique<W>(below.get());
    s.front = w.get();
    s.windows.push_back(std::move(w));  // the upper one goes first
    s.windows.push_back(std::move(below));
    return s;
  };
}

// name labels the data rows; page is the file under the guide folder that the window's F1 must
// open.
struct Row {
  const char* name;
  Making make;
  const char* page;
};

const QList<Row>& Rows() {
  using DL = DocumentListView*;
  // Built once on first call, so the data function and the test function index the same entries
  // and a row number stays meaningful between them.
  static const QList<Row> rows = {
      {"journal", One<TForm1>({}), "orders.html"},
      {"order editor", One<TForm3>([](TForm3& w) { w.PrepareNew(); }, &quietJournal),
       "orders.html"},
      {"period", One<TForm27>({}), "orders.html"},
      {"clients", One<TForm7>({}, &clientJournal), "clients.html"},
      {"client editor", One<TForm8>([](TForm8& w) { w.Prepare(EditMode::New); }), "clients.html"},
      {"client card", One<TForm12>({}, &clientJournal), "clients.html"},
      {"cars", One<TForm53>({}, &clientJournal), "clients.html"},
      {"car editor", One<TForm54>([](TForm54& w) { w.Prepare(EditMode::New); }), "clients.html"},
      {"car picker", One<TForm55>({}), "clients.html"},
      {"suppliers", One<TForm13>([](TForm13& w) { w.Prepare(); }), "suppliers.html"},
      {"supplier editor", One<TForm14>([](TForm14& w) { w.Prepare(EditMode::New); }),
       "suppliers.html"},
      {"car models", One<TForm9>([](TForm9& w) { w.Prepare(); }), "suppliers.html"},
      {"makers", One<TForm32>([](TForm32& w) { w.Prepare(); }), "suppliers.html"},
      {"goods names", One<TForm33>([](TForm33& w) { w.Prepare(); }), "suppliers.html"},
      {"units", One<TForm43>([](TForm43& w) { w.Prepare(); }), "suppliers.html"},
      {"currencies", One<TForm19>([](TForm19& w) { w.Prepare(); }), "suppliers.html"},
      {"rates", One<TForm10>({}), "suppliers.html"},
      {"price lists", One<TFormPriceLists>([](TFormPriceLists& w) { w.Prepare(); }), "prices.html"},
      {"price search", One<TFormPriceSearch>([](TFormPriceSearch& w) { w.Prepare("0986", false); }),
       "prices.html"},
      {"price rules", One<TFormPriceRules>([](TFormPriceRules& w) { w.Prepare(); }), "prices.html"},
      {"kits", One<TForm50>([](TForm50& w) { w.Prepare(); }), "kits.html"},
      {"kit part", One<TForm51>([](TForm51& w) { w.Prepare(EditMode::New); }), "kits.html"},
      {"kit ordering", One<TForm52>({}), "kits.html"},
      {"invoice", One<TForm21>([](TForm21& w) { w.PrepareNew(); }, DL(nullptr)), "documents.html"},
      {"delivery note", One<TForm25>([](TForm25& w) { w.PrepareNew(); }, DL(nullptr)),
       "documents.html"},
      {"receipt", One<TForm23>([](TForm23& w) { w.PrepareNew(); }, DL(nullptr)), "documents.html"},
      {"document journal", One<TForm42>([](TForm42& w) { w.Prepare(); }), "documents.html"},
      {"requisites", One<TForm36>([](TForm36& w) { w.Prepare(); }), "documents.html"},
      {"invoice's preview", Over<TForm21, report::PrintPreviewWindow>({}), "documents.html"},
      {"a box over the receipt", Over<TForm23, QDialog>({}), "documents.html"},
      {"profit statistics", One<TForm15>({}), "statistics.html"},
      {"sales statistics", One<TForm28>({}), "statistics.html"},
      {"mail", One<TForm20>([](TForm20& w) { w.Prepare(); }), "mail.html"},
      {"mail settings", One<TForm41>([](TForm41& w) { w.Load(); }), "mail.html"},
      {"restore",
       [] {
         // Built by hand so that TForm29 gets the namespace-scope restorer itself rather than a
         // copy captured by One.
         Scene s;
         s.windows.push_back(std::make_unique<TForm29>(restorer));
         s.front = s.windows.back().get();
         return s;
       },
       "archives.html"},
      {"settings", One<TForm39>({}), "settings.html"},
      {"login", One<TForm40>({}), "settings.html"},
      {"calendar", One<TForm34>({}), "index.html"},
      {"about", One<TForm35>({}), "index.html"},
  };
  return rows;
}

// F1 as the user presses it: to the control with the focus in the window.
void PressF1(QWidget* window) {
  // The key goes to the focused control, so the window must be active first; a window with no
  // focused control gets the key itself.
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  QWidget* focus = window->focusWidget();
  QTest::keyClick(focus ? focus : window, Qt::Key_F1);
}

// The guide folder is found from the test binary's own folder, because the build copies the guide
// beside the test just as beside the program.
QString GuidePage(const QString& page) {
  return installation::GuideFolder(QCoreApplication::applicationDirPath()) + '/' + page;
}

}  // namespace

class HelpKeyTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;

 private slots:
  void initTestCase() {
    InstallHelpKey();
    // The per-row check expects exactly one started program, so a second install that added
    // another filter would fail every row.
    InstallHelpKey();  // once is enough: a second filter would open twice
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
    WriteSetting("Path", folder_->file("bd.fdb"));
    WriteSetting("Security", "0");
    // The build's copy of the guide lies beside this test, as beside the program.
    QVERIFY2(QFile::exists(GuidePage("index.html")), qPrintable(GuidePage("index.html")));
  }
  void cleanupTestCase() {
    database_.reset();
    folder_.reset();
  }
  // Runs after each row, so a row without the Help.chm flag never sees the file left by the row
  // before it.
  void cleanup() { QFile::remove(folder_->file("Help.chm")); }

  // Each table entry gives two data rows: entry 0 becomes "journal" (row 0, false) and "journal,
  // Help.chm" (row 0, true), so the 39 entries give 78 rows.
  void openingsOfEveryWindow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("helpFile");
    for (int i = 0; i < Rows().size(); ++i) {
      QTest::addRow("%s", Rows().at(i).name) << i << false;
      QTest::addRow("%s, Help.chm", Rows().at(i).name) << i << true;
    }
  }
  void openingsOfEveryWindow() {
    QFETCH(int, row);
    QFETCH(bool, helpFile);
    if (helpFile) {
      QFile chm(folder_->file("Help.chm"));
      // An empty file is enough, since only the file's existence decides between it and the guide
      // page.
      QVERIFY(chm.open(QIODevice::WriteOnly));
    }
    Scene scene = Rows().at(row).make();
    scene.front->show();  // the journal's first showing says what is due today
    // Empties both fakes after showing, so the journal's due-today box and anything else started
    // on showing are not counted as F1's effects.
    fake::TakeStarted();
    fake::TakeMessages();
    PressF1(scene.front);
    const QList<fake::StartedProgram> started = fake::TakeStarted();
    const auto boxes = fake::TakeMessages();
    // Any box means F1 failed; the first box's text is printed to show why.
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, QString("open"));
    const QString expected =
        helpFile ? folder_->file("Help.chm") : GuidePage(QLatin1String(Rows().at(row).page));
    QCOMPARE(started[0].arguments, QStringList{expected});
    QVERIFY(QFile::exists(expected));
    // HelpPageOf still reports the window's own page when Help.chm is the file that was opened.
    QCOMPARE(HelpPageOf(scene.front), QLatin1String(Rows().at(row).page));
  }

  // The journal's menu entry opens the same page and shows F1 as its key;
  // F1 with a modifier is not the guide's key.
  void journalMenuEntry() {
    TForm1 journal;
    journal.show();
    fake::TakeMessages();
    fake::TakeStarted();
    QAction* guide = Find<QAction>(journal, "actGuide");
    QCOMPARE(guide->text(), QString("Посібник користувача"));
    QCOMPARE(guide->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(guide->isEnabled());
    guide->trigger();
    // The menu entry opens orders.html, the same page the journal's F1 row expects.
    QCOMPARE(fake::TakeStarted()[0].arguments, QStringList{GuidePage("orders.html")});
    journal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&journal));
    // Shift+F1 must start nothing, so only the plain key reaches the guide.
    QTest::keyClick(&journal, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(fake::TakeStarted().isEmpty());
    QTest::keyClick(&journal, Qt::Key_F1);
    QCOMPARE(fake::TakeStarted().size(), 1);  // once, not by the filter and the entry both
  }

  // A desktop that cannot open the page says so, with the page's file.
  void unopenedPageIsSaid() {
    TForm36 requisites;
    requisites.Prepare();
    // Turned back off right after the message is taken, before the comparisons, so a failing
    // compare that returns early cannot leave openings failing for later tests.
    fake::SetOpeningsFail(true);
    PressF1(&requisites);
    QCOMPARE(fake::TakeStarted().size(), 1);
    QList<fake::ShownMessage> shown;
    // Polls while the event loop runs, adding up messages across tries, because the failure box
    // may be shown only after the key click returns.
    QTRY_VERIFY((shown += fake::TakeMessages(), !shown.isEmpty()));
    fake::SetOpeningsFail(false);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.startsWith("Немає програми, що відкриває сторінки HTML; посібник "
                                      "користувача: "),
             qPrintable(shown[0].text));
    // The message names the page with the platform's native separators.
    QVERIFY(shown[0].text.endsWith(QDir::toNativeSeparators(GuidePage("documents.html"))));
  }
};

ORVELA_TEST_MAIN(HelpKeyTest)
#include "test_help_key.moc"
