// orvela_bench_directories [DATABASE] [RUNS]: times opening the suppliers
// directory, the simple lists, the currencies and the requisites, and the
// suppliers' search keystrokes, on a copy of the benchmark shop in embedded
// mode, each beside the bare engine (Firebird's own API: prepare, open, fetch
// every row, nothing converted) running the statement the window used to run.
#include <firebird/Interface.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/Database.h"
#include "app/Seams.h"
#include "bench/BareEngine.h"
#include "bench/DataGenerator.h"
#include "bench/Median.h"
#include "directories/CurrenciesWindow.h"
#include "directories/KitPartEditor.h"
#include "directories/RequisitesWindow.h"
#include "directories/SimpleListWindow.h"
#include "directories/SuppliersWindow.h"

using namespace Firebird;

namespace {

struct Case {
  QString name;
  std::function<int()> program;  // returns the rows the window shows
  QString sql;                   // the old window's statement
  QString param;
};

// Counts the top-level items of the child tree named ListView1. A window without such a list
// counts as one row, so its figure is only comparable with a bare statement that also returns one
// row.
int Rows(QWidget& w) {
  auto* list = w.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
  return list ? list->topLevelItemCount() : 1;
}

// One keystroke in the search box, as the user types it: press, release.
void Keystroke(QLineEdit* edit, const QString& character) {
  // The key code stays unknown, so only the text carries the character. An empty string sends a
  // press and a release with no text.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
  QApplication::sendEvent(edit, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
  QApplication::sendEvent(edit, &release);
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used unless the caller chose one, so the windows are built and
  // filled without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Runs default to nine. A second argument that is not a number gives 0 runs.
    const int runs = args.size() > 2 ? args[2].toInt() : 9;
    try {
      // Without a database argument, the cached generated shop of 1,000,000 lines is used.
      const QString source = args.size() > 1
                                 ? args[1]
                                 : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
      // Everything runs on a copy in a temporary folder, which goes when dir leaves scope, so the
      // top-up below never touches the source file.
      QTemporaryDir dir;
      const QString file = dir.filePath("bd.fdb");
      std::printf("copying %s\n", qPrintable(source));
      if (!QFile::copy(source, file)) throw FileError("cannot copy " + source);
      QDir::setCurrent(dir.path());  // name.lst goes there

      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      // The windows reach the database through the data module set here. It is cleared again
      // before db is destroyed at the end of the try block.
      SetDataModule(&db);
      fake::Install();

      // The goods names grow with every order the shop saves: topped up to
      // 20,000 (the shop's names with a size or a variant after them).
      db.IBQuery1.Select("select count(*) from NAMEZ");
      // The number of stored goods names decides whether the top-up runs at all.
      const int stored = db.IBQuery1.FieldValue(0).toInt();
      db.IBQuery1.Close();
      // Each added name is a stored name plus its own index, so the names differ. With 5,000
      // stored names, i = 5000 reuses base[5000 % 5000] = base[0], and i = 5001 reuses base[1].
      if (stored < 20000) {
        QStringList base;
        db.IBQuery1.Select("select ZNAMES from NAMEZ");
        for (; !db.IBQuery1.Eof(); db.IBQuery1.Next()) base << db.IBQuery1.FieldText(0);
        db.IBQuery1.Close();
        for (int i = stored; i < 20000; ++i)
          db.IBQuery1.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)",
                           {base[i % base.size()] + QStringLiteral(" вар.%1").arg(i)});
        // A single commit after all the inserts, so the top-up costs one transaction.
        db.IBTransaction1.Commit();
        std::printf("goods names topped up from %d to 20000\n", stored);
      }

      // Every window is built once and reused on every run, so each timing is a fresh Prepare of
      // the same object rather than a construction.
      TForm13 suppliers;
      TForm9 cars;
      TForm32 brands;
      TForm33 names;
      TForm43 units;
      TForm19 currencies;
      TForm36 requisites;
      TForm51 kitPart;
      // The suppliers' search box, found once and shared by the three keystroke cases.
      auto* search = suppliers.findChild<QLineEdit*>(QStringLiteral("Edit1"));
      // open(w) makes a case program that prepares the window and counts its rows. It captures w
      // by reference, so the windows must outlive the cases; they do, since both live in this
      // block.
      auto open = [](auto& w) {
        return [&w] {
          w.Prepare();
          return Rows(w);
        };
      };
      // This statement is bound with the upper-case letter in the keystroke cases, so the bare
      // side searches for the same prefix the user typed in lower case.
      const QString upperSearch = QStringLiteral(
          "select * from POSTAVKA WHERE UPPER(ZPOSTAVKA) STARTING WITH ? order by "
          "UPPER(ZPOSTAVKA)");
      std::vector<Case> cases = {
          {"suppliers", open(suppliers), "SELECT * FROM POSTAVKA order by ZPOSTAVKA", {}},
          {"car models", open(cars), "SELECT * FROM AUTOLIST order by NAMEAUTO", {}},
          {"manufacturers", open(brands), "SELECT * FROM BRAND order by NAMEBRAND", {}},
          {"goods names", open(names), "SELECT * FROM NAMEZ order by ZNAMES", {}},
          {"units", open(units), "SELECT * FROM EDIZMLIST order by EDIZM", {}},
          {"currencies", open(currencies), "SELECT * FROM VALUTA order by VAL", {}},
          {"requisites", open(requisites), "select * from REKVIZITI", {}},
          {"kit part editor: open (names and makers)",
           [&] {
             // The kit part editor has no ListView1, so its count is the number of items in
             // ComboBox1 after preparing it as new.
             kitPart.Prepare(EditMode::New);
             return kitPart.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->count();
           },
           "SELECT ZNAMES FROM NAMEZ order by upper(ZNAMES)",
           {}},
          {"goods names, open and close (name.lst)",
           [&] {
             // Rows are counted after reject(), so the figure is what the list holds once the
             // window has been closed again.
             names.Prepare();
             names.reject();
             return Rows(names);
           },
           "SELECT * FROM NAMEZ order by ZNAMES",
           {}},
          {"suppliers search keystroke \"а\"",
           [&] {
             // Each run first resets the box to the same text, so every timed keystroke starts
             // from the same contents.
             search->setText(QStringLiteral("Пошук..."));
             Keystroke(search, QStringLiteral("а"));
             return Rows(suppliers);
           },
           upperSearch, QStringLiteral("А")},
          {"suppliers search keystroke \"ф\" (nothing)",
           [&] {
             search->setText(QStringLiteral("Пошук..."));
             Keystroke(search, QStringLiteral("ф"));
             return Rows(suppliers);
           },
           upperSearch, QStringLiteral("Ф")},
          {"suppliers search emptied",
           [&] {
             // The box is emptied first, then a keystroke with no text is sent, so the window
             // reacts to an empty search.
             search->clear();
             Keystroke(search, QString());
             return Rows(suppliers);
           },
           "select * from POSTAVKA order by ZPOSTAVKA",
           {}},
      };

      // The bare engine opens the same copied file, so both sides read the same data.
      BareEngine bare(file);
      std::printf("%d runs each, median ms; the window's opening (fill of its list included)\n",
                  runs);
      std::printf("%-44s %7s %9s %9s %7s\n", "window", "rows", "program", "bare", "ratio");
      for (Case& c : cases) {
        // One untimed call of each side, so neither side's first run pays for cold caches.
        c.program();
        bare.Run(c.sql, c.param.isNull() ? QList<DbValue>() : QList<DbValue>{c.param});
        std::vector<double> program, engine;
        int rows = 0, bareRows = 0;
        for (int i = 0; i < runs; ++i) {
          QElapsedTimer t;
          auto timeProgram = [&] {
            t.start();
            rows = c.program();
            program.push_back(t.nsecsElapsed() / 1e6);
          };
          auto timeBare = [&] {
            t.start();
            bareRows =
                bare.Run(c.sql, c.param.isNull() ? QList<DbValue>() : QList<DbValue>{c.param});
            engine.push_back(t.nsecsElapsed() / 1e6);
          };
          // The order alternates: even runs time the window first, odd runs the bare engine first,
          // so neither always profits from pages the other just read. With 9 runs, the window goes
          // first five times and the engine four.
          if (i % 2 == 0) {
            timeProgram();
            timeBare();
          } else {
            timeBare();
            timeProgram();
          }
        }
        // The ratio is program over bare: 12.0 ms against 4.0 ms prints 3.00. The row check
        // compares only the last run's counts.
        const double p = Median(program), b = Median(engine);
        std::printf("%-44s %7d %9.1f %9.1f %7.2f%s\n", qPrintable(c.name), rows, p, b, p / b,
                    rows == bareRows ? "" : "  (row counts differ)");
      }
      SetDataModule(nullptr);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  // This runs after the block has closed, so every window, the data module and the application are
  // gone before the engine is shut down.
  ShutdownDatabaseEngine();
  return rc;
}
