// Orvela: orders, clients and documents of a car-parts shop.
#include <QFileInfo>

#include "app/Database.h"
#include "app/ErrorHandler.h"
#include "app/InstanceGuard.h"
#include "app/Seams.h"
#include "app/Signals.h"
#include "app/SplashWindow.h"
#include "journal/JournalWindow.h"
#include "orders/OrderEditor.h"
#include "statistics/ProfitWindow.h"
#include "statistics/SalesWindow.h"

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
    journal.SetSplash(&splash);

    // The order editor, modal over the journal; it refills the journal's
    // list through its JournalView whenever it closes.
    TForm3 editor(&journal, &journal);
    journal.SetOrderEditor(&editor);

    // The profit statistics, modal over the journal.
    TForm15 profit(&journal);
    journal.SetProfitStatistics(&profit);

    // The sales statistics, modal over the journal ("Перегляд" → "Статистика").
    TForm28 sales(&journal);
    journal.SetCommand("actStatistics", [&] { sales.OpenSalesStatistics(); });

    // The shared data module comes after the windows, before the loop.
    DataModule db;
    SetDataModule(&db);

    ListenForLaterInstances(&journal);
    journal.show();  // the first showing runs the start-up duties
    // A signal that came while start-up showed a box has ended start-up already.
    if (!TerminationRequested()) rc = app.exec();
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  ReleaseFirstInstanceGuard();
  return rc;
}
