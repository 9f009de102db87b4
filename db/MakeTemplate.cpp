// Build step: makes the empty template database from the schema script and
// the scripts that follow it, and packs it as backup.zip in the program's
// archive format.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Archive.h"
#include "app/Database.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvela_mktemplate schema.sql [script.sql ...] backup.zip\n");
    return 2;
  }
  QStringList scripts;
  for (int i = 1; i < argc - 1; ++i) {
    QFile script(QString::fromLocal8Bit(argv[i]));
    if (!script.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    scripts.append(QString::fromUtf8(script.readAll()));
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
      for (const QString& script : scripts) db.IBScript1.Run(script);
      db.IBDatabase1.Close();
      CompressFile(dbFile, QString::fromLocal8Bit(argv[argc - 1]));
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  ShutdownDatabaseEngine();
  return rc;
}
