// Shows the two statistics windows on a database (the generated shop by
// default) and saves a picture of each view into a folder, for a look at
// them.
//
//   show_statistics [database] [folder]   (folder: the current one)
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "app/Database.h"
#include "app/Seams.h"
#include "bench/DataGenerator.h"
#include "statistics/ProfitWindow.h"
#include "statistics/SalesWindow.h"

namespace {

// Runs pending events first, so the picture shows the window after its latest changes have been
// laid out and painted; it then reports whether the file was written.
void Save(QWidget& window, const QString& folder, const char* name) {
  QApplication::processEvents();
  const QString file = QDir(folder).filePath(QString::fromLatin1(name));
  std::printf("%s: %s\n", qPrintable(file), window.grab().save(file) ? "saved" : "not saved");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Unlike the benchmark, this opens the given database itself, not a copy.
  const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
  {
    DataModule module;
    OpenEmbedded(module.IBDatabase1, source);
    SetDataModule(&module);
    // The clock is pinned to noon of the newest line's date, so the window's periods fall on the
    // data.
    fake::Install();
    module.IBQuery1.Select("select max(ZDATE) from ZAKAZLIST");
    const QDate newest = module.IBQuery1.FieldValue(0).toDate();
    module.IBQuery1.Close();
    fake::SetNow(QDateTime(newest, QTime(12, 0)));

    TForm28 sales;
    sales.show();
    auto* currency = sales.findChild<QComboBox*>("ComboBox1");
    currency->setCurrentIndex(currency->count() - 1);  // the shop's own, last in order
    sales.LoadView(0);
    auto* sort = sales.findChild<QComboBox*>("ComboBox2");
    sort->setCurrentIndex(3);
    sales.SortView(0);
    Save(sales, folder, "sales-goods.png");
    // The suppliers and clients pages get the goods page's currency, so all three pictures show
    // one currency.
    sales.findChild<QComboBox*>("ComboBox5")->setCurrentText(currency->currentText());
    sales.findChild<QComboBox*>("ComboBox4")->setCurrentText(currency->currentText());
    // Page 2 is saved as the clients picture and page 1 as the suppliers picture, so the file
    // names depend on the tab order.
    sales.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
    Save(sales, folder, "sales-clients.png");
    sales.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    Save(sales, folder, "sales-suppliers.png");
    sales.hide();

    TForm15 profit;
    profit.show();
    // The month before the newest line, with the month box set to month() − 1; for example, June
    // 2026 gives May.
    const QDate month = newest.addMonths(-1);
    profit.findChild<QLineEdit*>("Edit1")->setText(QString::number(month.year()));
    profit.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(month.month() - 1);
    profit.Refresh();
    Save(profit, folder, "profit.png");
    profit.hide();
    // Unregisters the module before it is destroyed; the engine is shut down only after the block
    // ends.
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  return 0;
}
