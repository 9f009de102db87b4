// The pictures of the user guide: makes a small shop (the data generator's,
// dated a fixed day so that every run draws the same), opens the windows the
// guide describes on it, each filled as the user would see it, and saves a
// picture of each into FOLDER (tools/guide-shots.sh runs it under Xvfb and
// writes guide/img).
//
//   orvela_guide_shots FOLDER
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>

#include "app/Archive.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "bench/DataGenerator.h"
#include "directories/CarsWindow.h"
#include "directories/ClientEditor.h"
#include "directories/ClientInfoWindow.h"
#include "directories/ClientsWindow.h"
#include "directories/KitsWindow.h"
#include "directories/RequisitesWindow.h"
#include "directories/SimpleListWindow.h"
#include "directories/SuppliersWindow.h"
#include "documents/DocumentJournal.h"
#include "documents/DocumentPrintouts.h"
#include "documents/DocumentStore.h"
#include "documents/InvoiceEditor.h"
#include "journal/JournalWindow.h"
#include "orders/MailAccount.h"
#include "orders/MailSettingsWindow.h"
#include "orders/MailWindow.h"
#include "orders/OrderEditor.h"
#include "prices/PriceColumnsWindow.h"
#include "prices/PriceListsWindow.h"
#include "prices/PriceSearchWindow.h"
#include "prices/PriceStore.h"
#include "reports/PrintPreview.h"
#include "service/LoginWindow.h"
#include "service/RestoreWindow.h"
#include "service/SettingsWindow.h"
#include "statistics/ProfitWindow.h"
#include "statistics/SalesWindow.h"
#include "widgets/Dialogs.h"

namespace {

// The shop's newest day: the journal opens on its month.
const QDate kToday(2025, 3, 27);

// The absolute picture folder: main sets it before any picture is taken, and Shoot reads it.
QString out;

// Shows the window, lets it paint and saves its picture as NAME.png.
void Shoot(QWidget& w, const char* name) {
  // Shows and activates the window, waits 10 times 30 ms while processing events, saves NAME.png
  // in out and hides the window. A failed save is printed and the run goes on.
  w.show();
  QApplication::setActiveWindow(&w);
  for (int i = 0; i < 10; ++i) QTest::qWait(30);
  const QString file = QDir(out).filePath(QLatin1String(name) + QStringLiteral(".png"));
  const bool saved = w.grab().save(file);
  std::printf("%s %s\n", qPrintable(file), saved ? "" : "NOT SAVED");
  w.hide();
}

// A row of a list shown as the user's choice.
void Choose(QAbstractItemView* list, int row) {
  // Makes a row current, scrolls to it and focuses the list. A row past the end gives an invalid
  // index and nothing changes.
  const QModelIndex index = list->model()->index(row, 0);
  if (!index.isValid()) return;
  list->setCurrentIndex(index);
  list->scrollTo(index);
  list->setFocus();
}

// Three suppliers' price lists of the shop's own goods, each priced its own
// way, one of them in dollars and a week and a half old; the CSV file of the
// last is left in `folder` for the columns window.
QString ImportShopPriceLists(DbQuery& q, const QString& folder) {
  // Takes the first three suppliers by name. suppliers[s] below assumes every supplier index s has
  // a matching entry here.
  q.Select(QStringLiteral("select first 3 ID, ZPOSTAVKA from POSTAVKA order by ZPOSTAVKA"));
  QList<QPair<int, QString>> suppliers;
  for (; !q.Eof(); q.Next()) suppliers.append({q.FieldText(0).toInt(), q.FieldText(1)});
  q.Close();
  // Collects distinct goods with a non-empty code and name, stopping at 4,000.
  q.Select(QStringLiteral("select distinct ZCODE, ZBRAND, ZNAMES from ZAKAZLIST "
                          "where ZCODE > '' and ZNAMES > ''"));
  QList<QStringList> goods;
  for (; !q.Eof() && goods.size() < 4000; q.Next())
    goods << QStringList{q.FieldText(0), q.FieldText(1), q.FieldText(2)};
  q.Close();
  QString path;
  for (int s = 0; s < suppliers.size(); ++s) {
    QByteArray csv = "Артикул;Виробник;Найменування;Ціна;Валюта;Наявність;Термін, днів\r\n";
    for (int g = 0; g < goods.size(); ++g) {
      // Each supplier skips a different quarter of the goods: supplier 0 skips g = 0, 4, 8 and so
      // on, and supplier 1 skips g = 3, 7, 11 and so on.
      if ((g + s) % 4 == 0) continue;  // no supplier has every part
      // The price depends on the code's hash and the supplier. A hash remainder of 1000 gives 1080
      // for supplier 0, 1120 for supplier 1 and 1160 for supplier 2. Supplier 1 prices in dollars,
      // so 1120 is written as 1120 / 41.5, about 26.99.
      const double hryvnias = 80 + (qHash(goods[g][0]) % 4000) * (1.0 + 0.04 * s);
      const bool dollars = s == 1;
      QString code = goods[g][0];
      // The third supplier writes codes with dashes in place of spaces.
      if (s == 2) code.replace(QStringLiteral(" "), QStringLiteral("-"));
      // The formatted price has its no-break spaces removed before it goes into the
      // semicolon-separated row.
      csv += QStringList{code, goods[g][1], goods[g][2],
                         FormatNumber(dollars ? hryvnias / 41.5 : hryvnias, 2).remove(QChar(0x00A0)),
                         dollars ? QStringLiteral("USD") : QStringLiteral("грн"),
                         QString::number((g * 7 + s) % 25), QString::number(s + 1)}
                 .join(u';')
                 .toUtf8() +
             "\r\n";
    }
    // path is overwritten on each pass, so the function returns the path of the last supplier's
    // file.
    path = QDir(folder).filePath(QStringLiteral("prajs-%1.csv").arg(s + 1));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) continue;
    file.write(csv);
    file.close();
    prices::ColumnMap map{0, 1, 2, 3, 4, 5, 6, 2, QStringLiteral("Грн."), std::nullopt};
    auto sheet = prices::OpenSheet(path);
    // The second supplier's list is dated ten days before today. The three imports are timed 8:40,
    // 8:41 and 8:42.
    const QDateTime when(kToday.addDays(s == 1 ? -10 : 0), QTime(8, 40 + s));
    // The progress callback always returns true.
    prices::ImportPriceList(suppliers[s].first, *sheet, map, QFileInfo(path).fileName(), when,
                            [](qint64, qint64) { return true; });
  }
  prices::PriceRules rules;
  rules.markupPercent = 25;
  rules.rates.insert(QStringLiteral("USD"), 41.5);
  rules.rates.insert(QStringLiteral("EUR"), 45.2);
  QString error;
  // The markup and the currency rates are saved in one transaction. A failure is only printed.
  if (!RunInTransaction([&](DbQuery& write) { prices::SavePriceRules(write, rules); }, &error))
    std::printf("price rules not saved: %s\n", qPrintable(error));
  return path;
}

// The password is in the desktop's keyring, as in most shops.
class ShopKeyring : public mail::Keyring {
 public:
  // Returns the same password for any account and reports success. Writes and removals succeed
  // without storing anything.
  Result Read(const QString&, QString* password) override {
    *password = QStringLiteral("секрет2025");
    return Result::Ok;
  }
  Result Write(const QString&, const QString&) override { return Result::Ok; }
  Result Remove(const QString&) override { return Result::Ok; }
};

// A restorer that never restores and does nothing on ending, so the restore window can be filled
// and shown without side effects.
class NoRestore : public ArchiveRestorer {
 public:
  bool RestoreFrom(const QString&) override { return false; }
  void EndAfterRestore() override {}
};

// The identity of the order of the newest day with the most lines.
orders::OrderIdentity BiggestNewOrder(DbQuery& q) {
  // Finds the order with the most lines on the newest order date. Its date text is parsed back
  // into a date for the identity.
  q.Select(QStringLiteral(
      "select first 1 ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE, NUMZAKAZ, count(*) from ZAKAZLIST "
      "where ZDATE = (select max(ZDATE) from ZAKAZLIST) "
      "group by ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE, NUMZAKAZ order by 6 desc"));
  const orders::OrderIdentity id{ParseDate(q.FieldText(0)), q.FieldText(1), q.FieldText(2),
                                 q.FieldText(3), q.FieldText(4)};
  q.Close();
  return id;
}

// The newest invoice of a few lines: one page, as most are.
documents::DocumentKey ShortInvoice(DbQuery& q) {
  // Finds the newest invoice with between 4 and 9 lines.
  q.Select(
      QStringLiteral("select first 1 DATERNK, upper(NUMRNK), upper(PLATNIK), count(*) "
                     "from LISTRAHUNKI group by 1, 2, 3 having count(*) between 4 and 9 "
                     "order by 1 desc"));
  const documents::DocumentKey key{q.FieldValue(0).toDate(), q.FieldText(1), q.FieldText(2)};
  q.Close();
  return key;
}

// Security starts at 1 for the login picture. main turns it off after that shot and back on before
// the settings picture.
void WriteShopSettings(const QString& folder) {
  WriteSetting(QStringLiteral("Path"), folder + QStringLiteral("/bd.fdb"));
  WriteSetting(QStringLiteral("Security"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("AutoArchive"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("ArchiveCopyFolder"), QStringLiteral("/media/flash/Orvela"));
  WriteSetting(QStringLiteral("SMTP-server"), QStringLiteral("smtp.ukr.net"));
  WriteSetting(QStringLiteral("SMTP-port"), QStringLiteral("465"));
  WriteSetting(QStringLiteral("SMTP-security"), QStringLiteral("SSL/TLS"));
  WriteSetting(QStringLiteral("E-mail"), QStringLiteral("zakaz.avtodetal@ukr.net"));
}

// Dated archives of the last days and the safety copy of a restore.
void MakeArchives(const QString& folder) {
  // With kToday at 27 March 2025, the names are 26.03.2025.zip, 25.03.2025.zip, 24.03.2025.zip,
  // 20.03.2025.zip and 27.02.2025.zip, plus a timed copy dated the 24th.
  QDir(folder).mkpath(QStringLiteral("Archive"));
  const QStringList names = {
      kToday.addDays(-1).toString("dd.MM.yyyy") + ".zip",
      kToday.addDays(-2).toString("dd.MM.yyyy") + ".zip",
      kToday.addDays(-3).toString("dd.MM.yyyy") + ".zip",
      kToday.addDays(-7).toString("dd.MM.yyyy") + ".zip",
      kToday.addMonths(-1).toString("dd.MM.yyyy") + ".zip",
      kToday.addDays(-3).toString("dd.MM.yyyy") + " 17.42.05 (перед заміною).zip"};
  // Every archive is a copy of bd.zip, so this must run after CompressFile has made it.
  for (const QString& name : names) QFile::copy(folder + "/bd.zip", folder + "/Archive/" + name);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvela_guide_shots FOLDER\n");
    return 2;
  }
  out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(out);
  fake::Install();  // no box shows; questions take their default answers
  // The clock is fixed at 10:15 on kToday, so dates in every picture are the same on every run.
  fake::SetNow(QDateTime(kToday, QTime(10, 15)));
  ShopKeyring keyring;
  mail::SetKeyring(&keyring);

  QTemporaryDir dir;
  const QString folder = dir.path();
  // The program folder and the working directory are both the temporary folder, so settings,
  // archives and price files land there.
  SetProgramFolder(folder);
  QDir::setCurrent(folder);
  WriteShopSettings(folder);
  const QString database = folder + QStringLiteral("/bd.fdb");
  DecompressFile(QStringLiteral(ORVELA_TEMPLATE), database);
  SetForcedWrites(database, false);
  {
    DataModule db;
    OpenEmbedded(db.IBDatabase1, database);
    // Generates 60,000 lines with seed 11, ending on kToday.
    GenerateShop(db, 60000, 11, kToday);
    // The database is closed before it is compressed into bd.zip.
    db.IBDatabase1.Close();
  }
  CompressFile(database, folder + QStringLiteral("/bd.zip"));
  MakeArchives(folder);

  {
    DataModule module;
    SetDataModule(&module);
    OpenEmbedded(module.IBDatabase1, database);
    DbQuery& q = module.IBQuery1;

    {
      // The login window lives in its own block, so it is destroyed right after its picture.
      TForm40 login;
      Shoot(login, "login");
    }
    WriteSetting(QStringLiteral("Security"), QStringLiteral("0"));

    TForm1 journal;
    TForm3 editor(&journal);
    journal.SetOrderEditor(&editor);
    TForm15 profit;
    journal.SetProfitStatistics(&profit);
    // The commands that other windows carry out are there, as in the program.
    for (const char* command :
         {"actClientsDir", "actSuppliers", "actKit", "actRate", "actAboutClient", "actClientCars"})
      journal.SetCommand(QLatin1String(command), [] {});
    fake::SetProgramsOnPath({QStringLiteral("galculator")});
    journal.show();  // the first showing: the month of today, the orders due today said
    fake::TakeMessages();
    // The month, as the month box shows it, rather than today's issues.
    auto* month = journal.findChild<QComboBox*>(QStringLiteral("ComboBox3"));
    // The month box's activated signal is emitted with its current index, as if the user had
    // picked that month.
    emit month->activated(month->currentIndex());
    auto* list = journal.findChild<QTreeView*>(QStringLiteral("ListView1"));
    Choose(list, 5);
    Shoot(journal, "journal");

    editor.PrepareExisting(BiggestNewOrder(q));
    auto* grid = editor.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    // Cell row 1, column 3 of the order grid is made current, and the grid gets focus.
    grid->setCurrentCell(1, 3);
    grid->setFocus();
    Shoot(editor, "order-editor");

    TForm7 clients(&journal);
    auto* clientList = clients.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    clients.show();
    Choose(clientList, 3);
    Shoot(clients, "clients");
    {
      QStringList row;
      // Copies the texts of client row 3, which needs at least four clients in the list.
      for (int c = 0; c < clientList->columnCount(); ++c)
        row << clientList->topLevelItem(3)->text(c);
      clients.Editor()->Prepare(EditMode::Change, row);
      Shoot(*clients.Editor(), "client-editor");
      TForm12 card(&journal);
      card.Fill(row[0]);
      Shoot(card, "client-card");
    }

    TForm53 cars(&journal);
    cars.show();
    Choose(cars.findChild<QTreeWidget*>(QStringLiteral("ListView1")), 1);
    Shoot(cars, "cars");

    TForm13 suppliers;
    suppliers.Prepare();
    Choose(suppliers.findChild<QTreeWidget*>(QStringLiteral("ListView1")), 0);
    Shoot(suppliers, "suppliers");
    TForm32 makers;
    makers.Prepare();
    Shoot(makers, "makers");

    {
      // Prices are imported first, then the suppliers window is prepared again, so its list
      // reflects the imported price lists.
      const QString csv = ImportShopPriceLists(q, folder);
      suppliers.Prepare();
      Choose(suppliers.findChild<QTreeWidget*>(QStringLiteral("ListView1")), 0);
      TFormPriceLists lists;
      lists.Prepare();
      Choose(lists.findChild<QTreeWidget*>(QStringLiteral("ListView1")), 0);
      Shoot(lists, "price-lists");
      // The columns window opens the last CSV file written, offering the two currencies given.
      lists.ColumnsWindow()->Prepare(csv, std::nullopt, {QStringLiteral("Грн."), QStringLiteral("USD")});
      Shoot(*lists.ColumnsWindow(), "price-columns");
      TFormPriceSearch search;
      q.Select(QStringLiteral("select first 1 ZCODE from ZAKAZLIST where ZCODE containing ' ' "
                              "order by ZCODE"));
      const QString code = q.FieldText(0);
      q.Close();
      // The search text is the code without its last character and without spaces. A code "AB 123"
      // gives "AB12".
      search.Prepare(code.left(code.size() - 1).remove(u' '), true);
      Choose(search.findChild<QTreeWidget*>(QStringLiteral("ListView1")), 0);
      Shoot(search, "price-search");
    }

    TForm50 kits;
    kits.Prepare();
    Shoot(kits, "kits");

    TForm42 documentJournal;
    // The clock is set again before the document journal is prepared.
    fake::SetNow(QDateTime(kToday, QTime(10, 15)));
    documentJournal.Prepare();
    Choose(documentJournal.findChild<QTreeWidget*>(QStringLiteral("ListView1")), 0);
    Shoot(documentJournal, "document-journal");
    TForm21 invoice(&documentJournal);
    invoice.PrepareStored(ShortInvoice(q));
    Shoot(invoice, "invoice");
    {
      // The printout is built from the invoice's print data. The preview is taken out of any
      // maximised state and sized 1000 by 760, so its picture has a fixed size.
      TForm46 printout(invoice.PrintData());
      report::PrintPreviewWindow preview(&invoice);
      preview.Prepare(printout);
      preview.setWindowState(Qt::WindowNoState);
      preview.resize(1000, 760);
      Shoot(preview, "invoice-preview");
    }
    // Yes is queued before the invoice is closed, so the close question gets that answer.
    fake::QueueAnswer(MsgYes);
    invoice.close();
    TForm36 requisites;
    requisites.Prepare();
    Shoot(requisites, "requisites");

    profit.show();
    profit.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::number(kToday.year()));
    // The month index is the month number minus two: with March it is 1, the month after the first
    // entry, which is February if the list starts at January.
    profit.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(kToday.month() - 2);
    profit.Refresh();
    Shoot(profit, "profit");
    TForm28 sales;
    sales.show();
    sales.LoadView(0);
    auto* sort = sales.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    // Sort choice 3 is set in ComboBox2, then the view is sorted again with it.
    sort->setCurrentIndex(3);
    sales.SortView(0);
    Shoot(sales, "sales");

    TForm20 mail;
    mail.SetLetterLines([] {
      return QStringList{QStringLiteral("Фільтр масляний MANN W 712/75 - 2 шт."),
                         QStringLiteral("Колодки гальмівні передні TRW GDB1550 - 1 компл."),
                         QStringLiteral("Свічка запалювання NGK BKR6E - 4 шт.")};
    });
    mail.Prepare();
    auto* supplier = mail.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    if (supplier && supplier->count() > 0) {
      supplier->setCurrentIndex(0);
      emit supplier->activated(0);  // as a click: the address follows
    }
    Shoot(mail, "mail");
    mail.SettingsWindow()->Load();
    Shoot(*mail.SettingsWindow(), "mail-settings");

    NoRestore restorer;
    TForm29 restore(restorer);
    restore.FillList();
    Shoot(restore, "restore");
    WriteSetting(QStringLiteral("Security"), QStringLiteral("1"));  // as the login showed
    TForm39 settings;
    settings.SetPriceRules([] {});  // as the program wires it
    Shoot(settings, "settings");

    // Messages gathered since the first drain are taken before the data module is cleared.
    fake::TakeMessages();
    SetDataModule(nullptr);
  }
  // The engine is shut down after the block, once every window and the data module are destroyed.
  ShutdownDatabaseEngine();
  return 0;
}
