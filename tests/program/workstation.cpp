// A workstation for the server setup's test (check_server_setup.sh beside it):
//   workstation make FILE CLIENT...    a new database from the template, with
//                                      an order of each client (embedded engine)
//   workstation journal CONFIG_FOLDER  opens the database as the program does
//                                      at start from that folder's config.ini,
//                                      prints "login USER OWNER" and a line
//                                      "order NUMBER CLIENT" per journal row
// Exit code 1 with the reason on stderr when anything fails.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "app/Archive.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "journal/JournalQueries.h"
#include "tests/support/TestSupport.h"

namespace {

void Print(const QString& line) {
  std::fputs(qPrintable(line + u'\n'), stdout);
}

int Make(const QString& file, const QStringList& clients) {
  DecompressFile(TemplateArchive(), file);
  DataModule db;
  OpenEmbedded(db.IBDatabase1, file);
  int number = 0;
  for (const QString& client : clients)
    Execute(db,
            "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZSOSTJANIE, ZDATE, NUMZAKAZ, ZAUTO, "
            "PSUMMA, DOLG) values (:C, 'Борг', 'Прийняте', current_date, :N, '', 10, 0)",
            {client, qint64(++number)});
  db.IBDatabase1.Close();
  return 0;
}

int Journal(const QString& configFolder) {
  // The working folder is this computer's; the database is the server's.
  SetProgramFolder(configFolder);
  startup::ResolveDatabaseLocation();
  DataModule db;
  SetDataModule(&db);
  QString error;
  if (!ConnectDatabase(&error)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(ReadSetting("Path")), qPrintable(error));
    return 1;
  }
  const QList<QStringList> login =
      Rows(db.IBQuery1, "select CURRENT_USER, MON$OWNER from MON$DATABASE");
  Print("login " + login.value(0).join(u' '));
  for (const journal::JournalRow& row : journal::ReadList(journal::AllOrdersStatement()))
    Print("order " + row[journal::kNumber] + u' ' + row[journal::kClient]);
  db.IBDatabase1.Close();
  SetDataModule(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  int rc = 2;
  try {
    if (args.size() >= 2 && args[0] == "make")
      rc = Make(args[1], args.mid(2));
    else if (args.size() == 2 && args[0] == "journal")
      rc = Journal(args[1]);
    else
      std::fputs("usage: workstation make FILE CLIENT... | journal CONFIG_FOLDER\n", stderr);
  } catch (const OrvelaError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    rc = 1;
  }
  ShutdownDatabaseEngine();
  return rc;
}
