// Orvela: orders, clients and documents of a car-parts shop.
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

#include "app/Database.h"
#include "app/Installation.h"
#include "app/InstanceGuard.h"
#include "app/Signals.h"
#include "directories/CarPickerWindow.h"
#include "directories/CarsWindow.h"
#include "directories/ClientInfoWindow.h"
#include "directories/ClientsWindow.h"
#include "directories/CurrenciesWindow.h"
#include "directories/KitOrderWindow.h"
#include "directories/KitsWindow.h"
#include "directories/RequisitesWindow.h"
#include "directories/SimpleListWindow.h"
#include "directories/SuppliersWindow.h"
#include "documents/DeliveryNoteEditor.h"
#include "documents/DocumentJournal.h"
#include "documents/InvoiceEditor.h"
#include "documents/ReceiptEditor.h"
#include "journal/JournalWindow.h"
#include "orders/MailAccount.h"
#include "orders/MailWindow.h"
#include "orders/OrderEditor.h"
#include "prices/PriceListsWindow.h"
#include "prices/PriceRulesWindow.h"
#include "prices/PriceSearchWindow.h"
#include "service/AboutWindow.h"
#include "service/AutoArchive.h"
#include "service/CalendarWindow.h"
#include "service/DatabaseCommands.h"
#include "service/RateWindow.h"
#include "service/SettingsWindow.h"
#include "service/SplashWindow.h"
#include "service/StartupWindows.h"
#include "statistics/ProfitWindow.h"
#include "statistics/SalesWindow.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/HelpKey.h"

namespace {

// The program file's full path, before any Qt object exists.
QString ProgramPath(const char* argv0) {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString target = self.symLinkTarget();
  return target.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath() : target;
}

// One running copy per program file, so that two copies never work on the
// same working folder at once. A later copy says why in a box; false then.
bool TakeFirstCopyGuard(int& argc, char** argv) {
  try {
    GuardFirstInstance(ProgramPath(argv[0]));
    return true;
  } catch (const eSharedResources& e) {
    OrvelaApplication app(argc, argv);
    ShowMessage(e.text(), QStringLiteral("Orvela"), MsgIcon::Error);
    return false;
  }
}

// The order editor, modal over the journal, which refills the journal's list
// through its JournalView whenever it closes; the profit statistics; the
// parts kits, and the kit ordering window that writes ticked parts into the
// order editor's lines.
struct OrderWindows {
  TForm3 editor;
  TForm15 profit;
  TForm50 kits;
  TForm52 kitOrdering;

  explicit OrderWindows(TForm1& journal)
      : editor(&journal, &journal), profit(&journal), kits(&journal), kitOrdering(&editor) {
    journal.SetOrderEditor(&editor);
    journal.SetProfitStatistics(&profit);
    journal.SetCommand("actKit", [this] { kits.OpenKits(); });
    editor.SetKitOrdering(&kitOrdering);
  }
};

// The clients, their cars and the client card, modal over the journal;
// closing the directories refills the journal's client and car filters. The
// car picker serves the order editor's car column.
struct ClientWindows {
  TForm7 clients;
  TForm53 cars;
  TForm12 clientInfo;
  TForm55 carPicker;

  ClientWindows(TForm1& journal, TForm3& editor)
      : clients(&journal, &journal),
        cars(&journal, &journal),
        clientInfo(&journal, &journal),
        carPicker(&editor) {
    journal.SetCommand("actClientsDir", [this] { clients.OpenDirectory(); });
    journal.SetCommand("actClientCars", [this] { cars.OpenDirectory(); });
    journal.SetCommand("actAboutClient", [this] { clientInfo.OpenForJournal(); });
    editor.SetCarPicker(&carPicker);
  }
};

// The suppliers directory, the simple lists and the shop's requisites, each
// modal over the journal and opened by its journal command.
struct DirectoryWindows {
  TForm13 suppliers;
  TForm9 carModels;
  TForm32 brands;
  TForm33 goodsNames;
  TForm43 units;
  TForm19 currencies;
  TForm36 requisites;

  explicit DirectoryWindows(TForm1& journal)
      : suppliers(&journal),
        carModels(&journal),
        brands(&journal),
        goodsNames(&journal),
        units(&journal),
        currencies(&journal),
        requisites(&journal) {
    journal.SetCommand("actSuppliers", [this] { suppliers.OpenDirectory(); });
    journal.SetCommand("actCarModels", [this] { carModels.OpenDirectory(); });
    journal.SetCommand("actBrands", [this] { brands.OpenDirectory(); });
    journal.SetCommand("actNames", [this] { goodsNames.OpenDirectory(); });
    journal.SetCommand("actUnits", [this] { units.OpenDirectory(); });
    journal.SetCommand("actCurrencies", [this] { currencies.OpenDirectory(); });
    journal.SetCommand("actRequisites", [this] { requisites.OpenDirectory(); });
  }
};

// The sales documents: the three editors, new from the journal's "Документи"
// menu, and the document journal that reopens stored ones.
struct DocumentWindows {
  TForm42 documents;
  TForm21 invoice;
  TForm25 deliveryNote;
  TForm23 receipt;

  explicit DocumentWindows(TForm1& journal)
      : documents(&journal),
        invoice(&documents, &journal),
        deliveryNote(&documents, &journal),
        receipt(&documents, &journal) {
    documents.SetEditors(&invoice, &deliveryNote, &receipt);
    journal.SetCommand("actInvoice", [this] { invoice.OpenNewDocument(); });
    journal.SetCommand("actDeliveryNote", [this] { deliveryNote.OpenNewDocument(); });
    journal.SetCommand("actReceipt", [this] { receipt.OpenNewDocument(); });
    journal.SetCommand("actDocJournal", [this] { documents.OpenJournal(); });
  }
};

// The e-mail to a supplier, modal over the journal ("Відправка"); its letter
// takes the lines the journal's "На відправку" has collected.
struct SupplierMail {
  TForm20 email;

  explicit SupplierMail(TForm1& journal) : email(&journal) {
    email.SetLetterLines([&journal] { return journal.MailLines(); });
    journal.SetCommand("actSend", [this] { email.OpenMail(); });
    // A mail password that older versions kept in config.ini leaves it now.
    RunGuarded([] { mail::MoveLegacyPassword(); });
  }
};

// The database service and the settings, administrator commands of the menu
// "Сервіс"; the exchange rates ("Курс", Ctrl+K), the calendar and the about
// box, modal over the journal. The day's automatic archive shows in the
// journal's status bar, and the database commands wait while it runs.
struct ServiceWindows {
  AutoArchive daily;
  DatabaseCommands service;
  TForm39 settings;
  TForm10 rates;
  TForm34 calendar;
  TForm35 about;

  explicit ServiceWindows(TForm1& journal)
      : daily(journal.statusBar()),
        service(&journal),
        settings(&journal),
        rates(&journal),
        calendar(&journal),
        about(&journal) {
    service.SetArchiveRunning([this] { return daily.Running(); });
    journal.SetCommand("actArchive", [this] { service.Archive(); });
    journal.SetCommand("actRestore", [this] { service.OpenRestore(); });
    journal.SetCommand("actNewDb", [this] { service.NewDatabase(); });
    journal.SetHiddenBackup([this] { service.HiddenBackup(); });
    journal.SetCommand("actSettings", [this] { settings.ShowSettings(); });
    journal.SetCommand("actRate", [this] { rates.ShowRates(); });
    journal.SetCommand("actCalendar", [this] { calendar.ShowCalendar(); });
    journal.SetCommand("actAbout", [this] { about.ShowAbout(); });
  }
};

// The suppliers' price lists ("Довідники" → "Прайс-листи"), their search
// ("Пошук по прайсах", also behind the order editor's code column) and the
// price rules, also reached from "Налаштування".
struct PriceWindows {
  TFormPriceLists lists;
  TFormPriceSearch editorSearch;

  PriceWindows(TForm1& journal, TForm3& editor, TForm39& settings)
      : lists(&journal), editorSearch(&editor) {
    journal.SetCommand("actPriceLists", [this] { lists.OpenPriceLists(); });
    journal.SetCommand("actPriceSearch", [this] { lists.SearchWindow()->OpenSearch(); });
    editor.SetOfferPicker(&editorSearch);
    settings.SetPriceRules([this] { lists.RulesWindow()->OpenRules(); });
  }
};

// A later start of the program brings this journal to the front instead.
void ShowOnLaterStarts(TForm1& journal) {
  ListenForLaterInstances(&journal, [&journal] {
    if (journal.isMinimized()) journal.showNormal();
    journal.show();
    journal.raise();
    journal.activateWindow();
  });
}

// An installed program (the package's layout) gets its working folder and its
// settings' folder; false, after a box saying why, when they cannot be made.
bool PrepareInstallation() {
  const QString folder = QCoreApplication::applicationDirPath();
  const std::optional<installation::Layout> layout =
      installation::InstalledLayout(folder, QFileInfo(folder).isWritable(),
                                    [](const char* name) { return qEnvironmentVariable(name); });
  if (!layout) return true;
  try {
    installation::PrepareInstalledRun(*layout);
  } catch (const OrvelaError& e) {
    ShowMessage(e.text(), QStringLiteral("Orvela"), MsgIcon::Error);
    return false;
  }
  return true;
}

// Makes every window once, the journal first, then the splash, then the
// rest, and runs the program until its journal closes; returns the exit code.
int RunProgram(int& argc, char** argv) {
  // The application, titled "Orvela"; its notify() is the handler of errors
  // that no window catches.
  OrvelaApplication app(argc, argv);
  QuitOnTerminationSignals();
  if (!PrepareInstallation()) return 1;
  // F1 in every window, the login's included, opens the help for it.
  InstallHelpKey();

  TForm1 journal;
  TFormSplash splash;
  // The first showing's login window, checks of interrupted work and splash.
  StartupWindows startup(&journal, &splash);
  journal.SetStartup(&startup);
  OrderWindows orders(journal);
  ClientWindows clients(journal, orders.editor);
  DirectoryWindows directories(journal);
  DocumentWindows documents(journal);
  SupplierMail mail(journal);
  ServiceWindows service(journal);
  PriceWindows prices(journal, orders.editor, service.settings);
  // The sales statistics, modal over the journal ("Перегляд" → "Статистика").
  TForm28 sales(&journal);
  journal.SetCommand("actStatistics", [&] { sales.OpenSalesStatistics(); });

  // The shared data module comes after the windows, before the loop.
  DataModule db;
  SetDataModule(&db);
  ShowOnLaterStarts(journal);
  journal.show();  // the first showing runs the start-up duties
  int rc = 0;
  // A signal that came while start-up showed a box has ended start-up already.
  if (!TerminationRequested()) {
    // Once the journal shows and the loop runs, the day's archive when due.
    QTimer::singleShot(0, &journal, [&service] { service.daily.StartIfDue(); });
    rc = app.exec();
  }
  SetDataModule(nullptr);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  BlockTerminationSignals();
  if (!TakeFirstCopyGuard(argc, argv)) return 1;
  const int rc = RunProgram(argc, argv);
  // The engine stops once every window and the data module are gone.
  ShutdownDatabaseEngine();
  ReleaseFirstInstanceGuard();
  return rc;
}
