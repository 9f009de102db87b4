#include "app/Startup.h"

#include <QDir>

#include "app/Database.h"
#include "app/Settings.h"

void PrepareWorkingFolder() {
  QDir current = QDir::current();
  if (!current.exists(QStringLiteral("Archive"))) current.mkdir(QStringLiteral("Archive"));
  if (ReadSetting(QStringLiteral("SortClients")).isEmpty())
    WriteSetting(QStringLiteral("SortClients"), QStringLiteral("0"));
}

void ResolveDatabaseLocation() {
  const QString folder = QDir::toNativeSeparators(QDir::currentPath());
  const QString sep = QDir::separator();
  const QString netMode = ReadSetting(QStringLiteral("NetMode"));
  if (netMode == QLatin1String("Client")) {
    WriteSetting(QStringLiteral("Path"), ReadClientSetting(QStringLiteral("Path")));
  } else if (netMode == QLatin1String("Server")) {
    // The other workstations get the file this server opens, so that all of
    // them share one database.
    const QString computer = LocalComputerName();
    const QString database = folder + sep + QStringLiteral("bd.fdb");
    WriteSetting(QStringLiteral("Path"), QStringLiteral("localhost:") + database);
    WriteClientSetting(QStringLiteral("Path"), computer + u':' + database);
    WriteClientSetting(QStringLiteral("IP"), computer);
    WriteClientSetting(QStringLiteral("BD"), database);
  }
}

const QStringList& OneTimeScripts() {
  static const QStringList keys = {QStringLiteral("ClientsAuto"),  QStringLiteral("Complekt"),
                                   QStringLiteral("ColumnTypes"),  QStringLiteral("CurrencyIndex"),
                                   QStringLiteral("JournalHeads"), QStringLiteral("OrderNumbers"),
                                   QStringLiteral("HeadsBatch")};
  return keys;
}

void RunOneTimeScripts() {
  // A script is marked done only when it ran through: one that is missing,
  // fails, or finds no open database runs again at the next start.
  for (const QString& key : OneTimeScripts()) {
    if (!ReadSetting(key).isEmpty()) continue;
    if (RunScriptFile(key + QStringLiteral(".sql"))) WriteSetting(key, QStringLiteral("1"));
  }
}
