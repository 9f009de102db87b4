// orvela_generate FILE LINES [SEED]: a database of a shop's shape from the
// template, then a few figures of what it holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/Archive.h"
#include "app/Database.h"
#include "bench/DataGenerator.h"

namespace {

// Returns the first column of the statement's first row as text and closes the query.
QString One(DbQuery& q, const QString& sql) {
  q.Select(sql);
  const QString text = q.FieldText(0);
  q.Close();
  return text;
}

// Prints the title, then every row on the same line, each as its cells joined by spaces.
void PrintRows(DbQuery& q, const char* title, const QString& sql) {
  std::printf("%s:", title);
  q.Select(sql);
  for (; !q.Eof(); q.Next()) {
    QStringList cells;
    for (int i = 0; i < q.FieldCount(); ++i) cells << q.FieldText(i);
    std::printf("  %s", qPrintable(cells.join(u' ')));
  }
  q.Close();
  std::printf("\n");
}

// Prints the row count of each listed table, then distinct counts and spreads taken from the order
// lines in ZAKAZLIST.
void PrintShape(DbQuery& q) {
  for (const char* table :
       {"ZAKAZLIST", "CLIENTS", "CLIENTSAUTO", "POSTAVKA", "VALUTA", "NAMEZ", "BRAND", "AUTOLIST",
        "EDIZMLIST", "COMPLEKT", "LISTRAHUNKI", "LISTNAKLADNI", "CHECKS", "REKVIZITI"})
    std::printf("%-13s %9s rows\n", table,
                qPrintable(One(q, QString("select count(*) from %1").arg(table))));
  std::printf("orders %s, goods sold %s, makers %s, goods names %s, cars in orders %s\n",
              qPrintable(One(q, "select count(distinct NUMZAKAZ) from ZAKAZLIST")),
              qPrintable(One(q, "select count(distinct ZCODE) from ZAKAZLIST")),
              qPrintable(One(q, "select count(distinct ZBRAND) from ZAKAZLIST")),
              qPrintable(One(q, "select count(distinct ZNAMES) from ZAKAZLIST")),
              qPrintable(One(q, "select count(distinct ZAUTO) from ZAKAZLIST")));
  // The first figure sums the lines of the 200 codes sold most often. The second counts the codes
  // found in at most 10 lines.
  std::printf("lines of the 200 best-selling goods: %s; goods in at most 10 lines: %s\n",
              qPrintable(One(q,
                             "select sum(N) from (select first 200 count(*) as N from ZAKAZLIST "
                             "group by ZCODE order by 1 desc)")),
              qPrintable(One(q,
                             "select count(*) from (select ZCODE from ZAKAZLIST group by ZCODE "
                             "having count(*) <= 10)")));
  PrintRows(q, "top makers",
            "select first 5 ZBRAND, count(*) from ZAKAZLIST group by ZBRAND order by 2 desc");
  PrintRows(q, "currencies",
            "select EDOPLATI, count(*) from ZAKAZLIST group by EDOPLATI order by 2 desc");
  PrintRows(q, "states",
            "select ZSOSTJANIE, OSOSTJANIE, count(*) from ZAKAZLIST group by 1, 2 order by 3 desc");
  std::printf("loss lines %s, longest car text %s, dates %s .. %s\n",
              qPrintable(One(q, "select count(*) from ZAKAZLIST where PRODCENA < ZAKCENA")),
              qPrintable(One(q, "select max(char_length(ZAUTO)) from ZAKAZLIST")),
              qPrintable(One(q, "select min(ZDATE) from ZAKAZLIST")),
              qPrintable(One(q, "select max(ZDATE) from ZAKAZLIST")));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvela_generate FILE LINES [SEED]\n");
    return 2;
  }
  int rc = 0;
  try {
    const QString file = QString::fromLocal8Bit(argv[1]);
    QElapsedTimer t;
    t.start();
    // The database is unpacked from the template into FILE before anything opens it.
    DecompressFile(ORVELA_TEMPLATE, file);
    // Forced writes are off while the shop is generated and switched back on once generation ends.
    SetForcedWrites(file, false);
    GeneratedShop shop;
    {
      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      // The seed defaults to 1. atoi gives 0 for an argument that is not a number.
      shop = GenerateShop(db, atoi(argv[2]), argc > 3 ? quint32(atoi(argv[3])) : 1);
    }
    SetForcedWrites(file, true);
    std::printf("%d lines in %d orders, %d documents of %d lines, %lld ms\n", shop.lines,
                shop.orders, shop.documents, shop.documentLines, t.elapsed());
    std::fflush(stdout);
    // The file is opened again to print what it now holds.
    DataModule db;
    OpenEmbedded(db.IBDatabase1, file);
    PrintShape(db.IBQuery1);
  } catch (const OrvelaError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  }
  // The engine is shut down on both the success and the error path.
  ShutdownDatabaseEngine();
  return rc;
}
