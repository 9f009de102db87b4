// Orvela: orders, clients and documents of a car-parts shop.
#include <QFileInfo>

#include "app/Database.h"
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
#include "service/AboutWindow.h"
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

namespace {

// The program file's full path, before any Qt object exists.
QString ProgramPath(const char* argv0) {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString target = self.symLinkTarget();
  return target.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath() : target;
}

}  // namespace

int main(int argc, char** argv) {
  BlockTerminationSignals();
  // 1. One running copy per program file; a later one ends here with 1.
  try {
    GuardFirstInstance(ProgramPath(argv[0]));
  } catch (const eSharedResources& e) {
    OrvelaApplication app(argc, argv);
    ShowMessage(e.text(), QStringLiteral("Orvela"), MsgIcon::Error);
    return 1;
  }

  int rc = 0;
  {
    // 2. The application, titled "Orvela"; its notify() is the handler of
    // errors that no window catches.
    OrvelaApplication app(argc, argv);
    QuitOnTerminationSignals();

    // 3. Every window once: the journal first, then the splash, then the rest.
    TForm1 journal;
    TFormSplash splash;
    // The first showing's login window, checks of interrupted work and splash.
    StartupWindows startup(&journal, &splash);
    journal.SetStartup(&startup);

    // The order editor, modal over the journal; it refills the journal's
    // list through its JournalView whenever it closes.
    TForm3 editor(&journal, &journal);
    journal.SetOrderEditor(&editor);

    // The profit statistics, modal over the journal.
    TForm15 profit(&journal);
    journal.SetProfitStatistics(&profit);

    // The parts kits from the journal, and the kit ordering window that
    // writes ticked parts into the order editor's lines.
    TForm50 kits(&journal);
    journal.SetCommand("actKit", [&] { kits.OpenKits(); });
    TForm52 kitOrdering(&editor);
    editor.SetKitOrdering(&kitOrdering);

    // The clients, their cars and the client card, modal over the journal;
    // closing the directories refills the journal's client and car filters.
    // The car picker serves the order editor's car column.
    TForm7 clients(&journal, &journal);
    journal.SetCommand("actClientsDir", [&] { clients.OpenDirectory(); });
    TForm53 cars(&journal, &journal);
    journal.SetCommand("actClientCars", [&] { cars.OpenDirectory(); });
    TForm12 clientInfo(&journal, &journal);
    journal.SetCommand("actAboutClient", [&] { clientInfo.OpenForJournal(); });
    TForm55 carPicker(&editor);
    editor.SetCarPicker(&carPicker);

    // The suppliers directory, the simple lists and the shop's requisites,
    // each modal over the journal and opened by its journal command.
    TForm13 suppliers(&journal);
    TForm9 carModels(&journal);
    TForm32 brands(&journal);
    TForm33 goodsNames(&journal);
    TForm43 units(&journal);
    TForm19 currencies(&journal);
    TForm36 requisites(&journal);
    journal.SetCommand("actSuppliers", [&] { suppliers.OpenDirectory(); });
    journal.SetCommand("actCarModels", [&] { carModels.OpenDirectory(); });
    journal.SetCommand("actBrands", [&] { brands.OpenDirectory(); });
    journal.SetCommand("actNames", [&] { goodsNames.OpenDirectory(); });
    journal.SetCommand("actUnits", [&] { units.OpenDirectory(); });
    journal.SetCommand("actCurrencies", [&] { currencies.OpenDirectory(); });
    journal.SetCommand("actRequisites", [&] { requisites.OpenDirectory(); });

    // The sales documents: the three editors, new from the journal's
    // "Документи" menu, and the document journal that reopens stored ones.
    TForm42 documents(&journal);
    TForm21 invoice(&documents, &journal);
    TForm25 deliveryNote(&documents, &journal);
    TForm23 receipt(&documents, &journal);
    documents.SetEditors(&invoice, &deliveryNote, &receipt);
    journal.SetCommand("actInvoice", [&invoice] { invoice.OpenNewDocument(); });
    journal.SetCommand("actDeliveryNote", [&deliveryNote] { deliveryNote.OpenNewDocument(); });
    journal.SetCommand("actReceipt", [&receipt] { receipt.OpenNewDocument(); });
    journal.SetCommand("actDocJournal", [&documents] { documents.OpenJournal(); });

    // The e-mail to a supplier, modal over the journal ("Відправка"); its
    // letter takes the lines the journal's "На відправку" has collected.
    TForm20 email(&journal);
    email.SetLetterLines([&journal] { return journal.MailLines(); });
    journal.SetCommand("actSend", [&email] { email.OpenMail(); });
    // A mail password that older versions kept in config.ini leaves it now.
    RunGuarded([] { mail::MoveLegacyPassword(); });

    // The database service and the settings, administrator commands of the
    // menu "Сервіс".
    DatabaseCommands service(&journal);
    journal.SetCommand("actArchive", [&] { service.Archive(); });
    journal.SetCommand("actRestore", [&] { service.OpenRestore(); });
    journal.SetCommand("actNewDb", [&] { service.NewDatabase(); });
    journal.SetHiddenBackup([&] { service.HiddenBackup(); });
    TForm39 settings(&journal);
    journal.SetCommand("actSettings", [&] { settings.ShowSettings(); });

    // The exchange rates ("Курс", Ctrl+K), the calendar and the about box,
    // modal over the journal.
    TForm10 rates(&journal);
    journal.SetCommand("actRate", [&] { rates.ShowRates(); });
    TForm34 calendar(&journal);
    journal.SetCommand("actCalendar", [&] { calendar.ShowCalendar(); });
    TForm35 about(&journal);
    journal.SetCommand("actAbout", [&] { about.ShowAbout(); });

    // The sales statistics, modal over the journal ("Перегляд" → "Статистика").
    TForm28 sales(&journal);
    journal.SetCommand("actStatistics", [&] { sales.OpenSalesStatistics(); });

    // The shared data module comes after the windows, before the loop.
    DataModule db;
    SetDataModule(&db);

    ListenForLaterInstances(&journal, [&journal] {
      if (journal.isMinimized()) journal.showNormal();
      journal.show();
      journal.raise();
      journal.activateWindow();
    });
    journal.show();  // the first showing runs the start-up duties
    // A signal that came while start-up showed a box has ended start-up already.
    if (!TerminationRequested()) rc = app.exec();
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  ReleaseFirstInstanceGuard();
  return rc;
}
