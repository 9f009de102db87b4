// Build step: makes the empty template database from the schema script and
// packs it as backup.zip in the program's archive format.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Archive.h"
#include "app/Database.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvela_mktemplate schema.sql backup.zip\n");
    return 2;
  }
  QFile script(QString::fromLocal8Bit(argv[1]));
  if (!script.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QTemporaryDir tmp;
  const QString dbFile = tmp.filePath(QStringLiteral("bd.fdb"));
  int rc = 0;
  {
    DataModule db;
    try {
      db.IBDatabase1.SetDatabaseName(dbFile);
      db.IBDatabase1.SetLogin(QStringLiteral("SYSDBA"), QString());
      db.IBDatabase1.CreateDatabase();
      db.IBScript1.Run(QString::fromUtf8(script.readAll()));
      db.IBDatabase1.Close();
      CompressFile(dbFile, QString::fromLocal8Bit(argv[2]));
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  ShutdownDatabaseEngine();
  return rc;
}
