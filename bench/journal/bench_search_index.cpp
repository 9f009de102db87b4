// orvela_bench_search_index [DATABASE]: the first start of a shop from before
// the order lines' search index: on a copy of the database without the index,
// times its one-time scripts as the program runs them at start-up (the indexes
// on the columns' hashes, then the texts gathered from every line; then the
// table of texts left for later and the search), and then
// gathering the texts afresh alone (ZAKAZTEXT_REBUILD).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Connection.h"
#include "app/Database.h"
#include "bench/DataGenerator.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int rc = 0;
  {
    const QStringList args = app.arguments();
    const QString source =
        args.size() > 1 ? args[1] : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
    QTemporaryDir dir;
    const QString file = dir.filePath("bd.fdb");
    std::printf("copying %s\n", qPrintable(source));
    if (!QFile::copy(source, file) ||
        !QFile::copy(QString::fromUtf8(ORVELA_SEARCH_INDEX_SQL), dir.filePath("SearchIndex.sql")) ||
        !QFile::copy(QString::fromUtf8(ORVELA_SEARCH_PENDING_SQL),
                     dir.filePath("SearchPending.sql"))) {
      std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
      return 1;
    }
    QDir::setCurrent(dir.path());
    try {
      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      SetDataModule(&db);
      // The database as it was before the index.
      for (const char* sql :
           {"drop procedure ZAKAZLIST_SEARCH", "drop trigger ZAKAZLIST_TEXT",
            "drop procedure ZAKAZTEXT_REBUILD", "drop procedure ZAKAZTEXT_ADDBATCH",
            "drop procedure ZAKAZTEXT_FOLD", "drop table ZAKAZTEXT_PENDING",
            "drop procedure ZAKAZTEXT_ADDRANGE", "drop procedure ZAKAZTEXT_ADD",
            "drop table ZAKAZTEXT", "drop index ZAKAZLIST_ZCODE_H", "drop index ZAKAZLIST_ZNAMES_H",
            "drop index ZAKAZLIST_ZAUTO_H", "drop index ZAKAZLIST_ZBRAND_H",
            "drop index ZAKAZLIST_ZPOSTAVKA_H"}) {
        try {
          db.IBScript1.Run(QString::fromUtf8(sql));
        } catch (const OrvelaError&) {
          // not there
        }
      }
      db.IBQuery1.Select("select count(*) from ZAKAZLIST");
      std::printf("%s order lines\n", qPrintable(db.IBQuery1.FieldText(0)));
      db.IBQuery1.Close();
      QElapsedTimer t;
      t.start();
      if (!RunScriptFile(QStringLiteral("SearchIndex.sql")) ||
          !RunScriptFile(QStringLiteral("SearchPending.sql")))
        throw DatabaseError("script failed");
      std::printf("one-time scripts (indexes and texts, the search): %.1f s\n",
                  t.nsecsElapsed() / 1e9);
      db.IBQuery1.Select("select count(*) from ZAKAZTEXT");
      std::printf("%s distinct texts\n", qPrintable(db.IBQuery1.FieldText(0)));
      db.IBQuery1.Close();
      t.start();
      db.IBScript1.Run(QStringLiteral("execute procedure ZAKAZTEXT_REBUILD"));
      std::printf("texts gathered afresh: %.1f s\n", t.nsecsElapsed() / 1e9);
      SetDataModule(nullptr);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", qPrintable(e.text()));
      rc = 1;
    }
  }
  ShutdownDatabaseEngine();
  return rc;
}
