// Opens a copy of a database and shows the order editor on one of its orders
// (the biggest of the newest day), for a look at the window.
//
//   show_editor [database]   (default: the generated 1,000,000-line shop,
//                             made first when it is not there)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

#include "app/Database.h"
#include "app/Formats.h"
#include "bench/DataGenerator.h"
#include "orders/OrderEditor.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
  const QString work = QDir::temp().filePath("orvela-show-editor.fdb");
  QFile::remove(work);
  if (!QFile::copy(source, work)) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
    return 1;
  }
  int rc = 0;
  {
    DataModule module;
    OpenEmbedded(module.IBDatabase1, work);
    SetDataModule(&module);
    DbQuery& q = module.IBQuery1;
    q.Select(QStringLiteral(
        "select first 1 ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE, NUMZAKAZ, count(*) from ZAKAZLIST "
        "where ZDATE = (select max(ZDATE) from ZAKAZLIST) "
        "group by ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE, NUMZAKAZ order by 6 desc"));
    const orders::OrderIdentity id{ParseDate(q.FieldText(0)), q.FieldText(1), q.FieldText(2),
                                   q.FieldText(3), q.FieldText(4)};
    q.Close();
    TForm3 editor(nullptr);
    editor.PrepareExisting(id);
    editor.show();
    auto* grid = editor.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    grid->setCurrentCell(2, kColName);  // shows the "..." button
    grid->setFocus();
    // Leaves the event loop without closing the window: quit() would close it,
    // and the editor would ask whether to close without saving.
    QTimer::singleShot(qEnvironmentVariableIntValue("SHOW_EDITOR_MS") > 0
                           ? qEnvironmentVariableIntValue("SHOW_EDITOR_MS")
                           : 60000,
                       &app, [] { QCoreApplication::exit(0); });
    rc = app.exec();
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  QFile::remove(work);
  return rc;
}
