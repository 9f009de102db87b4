// Every window beyond the directories at its opening size, filled as it
// opens: each of its controls whole inside it, none drawn over another.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "documents/DeliveryNoteEditor.h"
#include "documents/DocumentJournal.h"
#include "documents/InvoiceEditor.h"
#include "documents/ReceiptEditor.h"
#include "orders/MailSettingsWindow.h"
#include "orders/MailWindow.h"
#include "orders/OrderEditor.h"
#include "prices/PriceColumnsWindow.h"
#include "prices/PriceListsWindow.h"
#include "prices/PriceRulesWindow.h"
#include "prices/PriceSearchWindow.h"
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

namespace {

class QuietJournal : public JournalView {
 public:
  void ReloadAfterOrderEdit() override {}
};

// An ArchiveRestorer whose restore reports failure and that does nothing afterwards, so the
// restore window can be built without an archive.
class NoRestore : public ArchiveRestorer {
 public:
  bool RestoreFrom(const QString&) override { return false; }
  void EndAfterRestore() override {}
};

// Kept at namespace scope so both outlive every window made from the list.
QuietJournal journal;
NoRestore restorer;

using Opening = std::function<std::unique_ptr<QWidget>()>;

// A window made and filled the way its opening fills it.
template <typename W, typename... Args>
Opening Made(std::function<void(W&)> fill, Args*... args) {
  // Made takes only pointer arguments; they are captured by value and passed to every new W.
  return [fill, args...] {
    auto w = std::make_unique<W>(args...);
    if (fill) fill(*w);
    return std::unique_ptr<QWidget>(std::move(w));
  };
}

const QList<std::pair<const char*, Opening>>& Windows() {
  // A function-local static, built on the first call, so the data function and the test index the
  // same list. The restore window gets its own lambda because it takes the restorer as an object,
  // which Made's pointer-only arguments cannot pass.
  static const QList<std::pair<const char*, Opening>> windows = {
      {"order editor", Made<TForm3>([](TForm3& w) { w.PrepareNew(); }, &journal)},
      {"mail", Made<TForm20>([](TForm20& w) { w.Prepare(); })},
      {"mail settings", Made<TForm41>([](TForm41& w) { w.Load(); })},
      {"invoice", Made<TForm21>([](TForm21& w) { w.PrepareNew(); },
                                static_cast<DocumentListView*>(nullptr))},
      {"delivery note", Made<TForm25>([](TForm25& w) { w.PrepareNew(); },
                                      static_cast<DocumentListView*>(nullptr))},
      {"receipt", Made<TForm23>([](TForm23& w) { w.PrepareNew(); },
                                static_cast<DocumentListView*>(nullptr))},
      {"document journal", Made<TForm42>([](TForm42& w) { w.Prepare(); })},
      {"profit statistics", Made<TForm15>({})},
      {"sales statistics", Made<TForm28>({})},
      {"settings", Made<TForm39>({})},
      {"login", Made<TForm40>({})},
      {"restore", [] { return std::unique_ptr<QWidget>(std::make_unique<TForm29>(restorer)); }},
      {"rates", Made<TForm10>({})},
      {"price lists", Made<TFormPriceLists>([](TFormPriceLists& w) { w.Prepare(); })},
      {"price search", Made<TFormPriceSearch>([](TFormPriceSearch& w) { w.Prepare("0986", true); })},
      {"price rules", Made<TFormPriceRules>([](TFormPriceRules& w) { w.Prepare(); })},
      {"price columns", [] {
         // Static, so the folder and its CSV survive the lambda's return; a local QTemporaryDir
         // would delete them when the lambda ends.
         static QTemporaryDir dir;
         QFile csv(dir.filePath("list.csv"));
         csv.open(QIODevice::WriteOnly);
         // A header row and one data row, seven columns separated by semicolons.
         csv.write("Код;Виробник;Найменування;Ціна;Валюта;Наявність;Днів\n1;Bosch;Фільтр;10;грн;5;1\n");
         csv.close();
         auto w = std::make_unique<TFormPriceColumns>();
         w->Prepare(csv.fileName(), std::nullopt, {"Грн."});
         return std::unique_ptr<QWidget>(std::move(w));
       }},
      {"calendar", Made<TForm34>({})},
      {"about", Made<TForm35>({})},
  };
  return windows;
}

}  // namespace

class WindowLayoutsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;

 private slots:
  // The database exists before any window in the list is made.
  void initTestCase() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
  }
  void cleanupTestCase() {
    // The database is made in the folder's path, so it is released first.
    database_.reset();
    folder_.reset();
  }

  void everyControlInView_data() {
    QTest::addColumn<int>("window");
    // The data value is the row's index, so the test takes the Opening from the same position in
    // Windows().
    for (int i = 0; i < Windows().size(); ++i) QTest::newRow(Windows().at(i).first) << i;
  }
  void everyControlInView() {
    QFETCH(int, window);
    // The window is made and filled but not shown before it is checked.
    std::unique_ptr<QWidget> w = Windows().at(window).second();
    const QStringList faults = OpeningLayoutFaults(w.get());
    // An empty list passes; otherwise every fault, one per line, becomes the failure message.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }
};

ORVELA_TEST_MAIN(WindowLayoutsTest)
#include "test_window_layouts.moc"
