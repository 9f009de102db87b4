// orvela_generate FILE LINES [SEED]: a database of a shop's shape from the template.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/Archive.h"
#include "app/Database.h"
#include "bench/DataGenerator.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvela_generate FILE LINES [SEED]\n");
    return 2;
  }
  int rc = 0;
  try {
    const QString file = QString::fromLocal8Bit(argv[1]);
    DecompressFile(ORVELA_TEMPLATE, file);
    DataModule db;
    OpenEmbedded(db.IBDatabase1, file);
    QElapsedTimer t;
    t.start();
    GeneratedShop shop = GenerateShop(db, atoi(argv[2]), argc > 3 ? quint32(atoi(argv[3])) : 1);
    std::printf("%d lines in %d orders, %lld ms\n", shop.lines, shop.orders, t.elapsed());
  } catch (const OrvelaError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  }
  ShutdownDatabaseEngine();
  return rc;
}
