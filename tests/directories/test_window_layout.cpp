// Every directory window at its opening size: each of its controls whole
// inside it, none drawn over another.
#include <QTest>
#include <functional>
#include <memory>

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
#include "lookup/LookupPicker.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"

namespace {

using Opening = std::function<std::unique_ptr<QWidget>(JournalClients*)>;

// Plain ignores the journal and builds the window with its default constructor. OfJournal passes
// the journal pointer to the constructor.
template <typename W>
Opening Plain() {
  return [](JournalClients*) { return std::make_unique<W>(); };
}
template <typename W>
Opening OfJournal() {
  return [](JournalClients* journal) { return std::make_unique<W>(journal); };
}

// The list is built once. Each pair's text tags a data row, and its index is what the row carries.
const QList<std::pair<const char*, Opening>>& Windows() {
  static const QList<std::pair<const char*, Opening>> windows = {
      {"clients", OfJournal<TForm7>()},     {"client editor", Plain<TForm8>()},
      {"client card", OfJournal<TForm12>()}, {"cars", OfJournal<TForm53>()},
      {"car editor", Plain<TForm54>()},      {"car picker", Plain<TForm55>()},
      {"suppliers", Plain<TForm13>()},       {"supplier editor", Plain<TForm14>()},
      {"names", Plain<TForm9>()},            {"list 32", Plain<TForm32>()},
      {"list 33", Plain<TForm33>()},         {"list 43", Plain<TForm43>()},
      {"currencies", Plain<TForm19>()},      {"kits", Plain<TForm50>()},
      {"kit part editor", Plain<TForm51>()}, {"kit order", Plain<TForm52>()},
      {"requisites", Plain<TForm36>()},      {"lookup picker", Plain<TForm4>()},
  };
  return windows;
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;
  FakeJournal journal_;

 private slots:
  void initTestCase() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
  }
  void cleanupTestCase() {
    database_.reset();
    folder_.reset();
  }

  void everyControlInView_data() {
    QTest::addColumn<int>("window");
    for (int i = 0; i < Windows().size(); ++i) QTest::newRow(Windows().at(i).first) << i;
  }
  void everyControlInView() {
    QFETCH(int, window);
    // Each row builds a fresh window and destroys it when the row ends, so no window's state
    // reaches another.
    std::unique_ptr<QWidget> w = Windows().at(window).second(&journal_);
    // An empty list means no faults. Otherwise the faults are joined one per line into the failure
    // message.
    const QStringList faults = OpeningLayoutFaults(w.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }
};

ORVELA_TEST_MAIN(WindowLayoutTest)
#include "test_window_layout.moc"
