// orvela_bench_statistics [DATABASE] [RUNS] [ONLY]: times the statistics windows on a
// copy of a 1,000,000-line database in embedded mode, each view (read from the
// sales totals) beside the bare engine (Firebird's own API: prepare, open,
// fetch every row, nothing converted) running the view's grouped statement
// over the lines, and the old form (the sales views' HAVING, the currencies'
// full scan) on the bare engine beside them.
#include <firebird/Interface.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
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
#include "statistics/ProfitStats.h"
#include "statistics/ProfitWindow.h"
#include "statistics/SalesStats.h"
#include "statistics/SalesWindow.h"

using namespace Firebird;
using namespace statistics;

namespace {

// The sales statement as it used to be: every currency grouped, then all but
// one group thrown away.
QString HavingSql(SalesView view) {
  // Builds the statement with one parameter, the currency, used only in HAVING, so the engine
  // groups every currency's lines before discarding the other groups. The old form is therefore
  // run with just the first bind value. The clients view, and any value outside the three cases,
  // falls through to the statement after the switch.
  switch (view) {
    case SalesView::Goods:
      return "SELECT EDOPLATI,ZCODE,ZNAMES,ZBRAND,sum(COUNTS) as COUNTS,sum(PSUMMA) as PSUMMA "
             "FROM ZAKAZLIST group by EDOPLATI,ZCODE,ZNAMES,ZBRAND having "
             "(EDOPLATI=:Name_param1) order by ZNAMES";
    case SalesView::Suppliers:
      return "SELECT EDOPLATI,ZPOSTAVKA,sum(ZSUMMA) as ZSUMMA,sum(COUNTS) as COUNTS,sum(PSUMMA) "
             "as PSUMMA FROM ZAKAZLIST group by EDOPLATI,ZPOSTAVKA having (EDOPLATI=:Name_param1) "
             "order by ZPOSTAVKA";
    case SalesView::Clients:
      break;
  }
  return "SELECT EDOPLATI,CLIENT,sum(COUNTS) as COUNTS,sum(PSUMMA) as PSUMMA FROM ZAKAZLIST "
         "group by EDOPLATI,CLIENT having (EDOPLATI=:Name_param1) order by CLIENT";
}

// One row of the printed table: the program's way of filling a window, the statement and bind
// values the bare engine runs for comparison, and an optional older statement timed on its own.
struct Case {
  QString name;
  std::function<int()> program;  // fills the window, returns its row count
  QString sql;
  // Bound in order to the statement's :Name_param placeholders; the old form gets only the first
  // of them.
  QList<DbValue> values;
  QString oldSql;  // the old form, timed on the bare engine; "" for none
};

}  // namespace

int main(int argc, char** argv) {
  // Chooses the offscreen platform only when the caller has not named one, so the windows can be
  // shown without a display; it must be set before QApplication is built.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The exit code lives outside the inner block so the engine is shut down only after the windows,
  // the data module and the application in that block are destroyed.
  int rc = 0;
  {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The second argument sets how many timed runs each case gets; without it there are 5.
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    try {
      // The first argument names the database; otherwise the cached generated shop of 1,000,000
      // lines is used. The work is done on a copy in a fresh temporary folder, so the index and
      // totals scripts below leave the source untouched.
      const QString source = args.size() > 1
                                 ? args[1]
                                 : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
      QTemporaryDir dir;
      const QString file = dir.filePath("bd.fdb");
      std::printf("copying %s\n", qPrintable(source));
      if (!QFile::copy(source, file)) throw FileError("cannot copy " + source);

      DataModule db;
      // The windows reach the database through the registered data module, so it must be open and
      // registered before any window is built.
      OpenEmbedded(db.IBDatabase1, file);
      SetDataModule(&db);
      // A shop made before the statistics' index gets it as the program does.
      db.IBScript1.Run(
          "SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE "
          "RDB$INDEX_NAME = 'ZAKAZLIST_EDOPLATI_ZDATE')) THEN EXECUTE STATEMENT 'CREATE INDEX "
          "ZAKAZLIST_EDOPLATI_ZDATE ON ZAKAZLIST (EDOPLATI, ZDATE)'; END^\nSET TERM ; ^\n");
      // A shop made before the sales totals gets them as the program's first
      // start does (once, on this copy; give a copy that has them to skip it).
      db.IBQuery1.Select(
          "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'STAT_SALES'");
      // A relation named STAT_SALES means the totals already exist, and the slow script below is
      // skipped.
      const bool hasTotals = db.IBQuery1.FieldValue(0).toInt() > 0;
      db.IBQuery1.Close();
      if (!hasTotals) {
        // The totals script is read from the folder that holds the database template.
        QFile script(QFileInfo(ORVELA_TEMPLATE).dir().filePath("SalesTotals.sql"));
        if (!script.open(QIODevice::ReadOnly)) throw FileError("no SalesTotals.sql");
        QElapsedTimer built;
        built.start();
        db.IBScript1.Run(QString::fromUtf8(script.readAll()));
        std::printf("the sales totals gathered from the lines in %.1f s\n",
                    built.nsecsElapsed() / 1e9);
      }
      // The clock is pinned to noon of the newest line's date, so the last-year period and the
      // previous month follow the data rather than today's date.
      fake::Install();

      db.IBQuery1.Select("select max(ZDATE) from ZAKAZLIST");
      const QDate newest = db.IBQuery1.FieldValue(0).toDate();
      db.IBQuery1.Close();
      fake::SetNow(QDateTime(newest, QTime(12, 0)));
      // One month before the newest line: with a newest date of 30.06.2026 this is 30.05.2026, so
      // the profit cases cover May 2026.
      const QDate month = newest.addMonths(-1);
      const SalesPeriod lastYear{newest.addYears(-1), newest};

      TForm28 sales;
      sales.show();
      auto* pages = sales.findChild<QTabWidget*>("PageControl1");
      // Both arrays are indexed by the view number used for the tab, so entry v is page v's
      // currency box and list.
      const char* currencyBoxes[] = {"ComboBox1", "ComboBox4", "ComboBox5"};
      const char* lists[] = {"ListView1", "ListView2", "ListView3"};
      auto* periodBox = sales.findChild<QComboBox*>("PeriodBox");
      auto* from = sales.findChild<QDateEdit*>("DateFrom");
      auto* to = sales.findChild<QDateEdit*>("DateTo");
      from->setDate(lastYear.first);
      to->setDate(lastYear.last);

      TForm15 profit;
      profit.show();
      auto* year = profit.findChild<QLineEdit*>("Edit1");
      auto* monthBox = profit.findChild<QComboBox*>("ComboBox1");

      std::vector<Case> cases;
      // The shop's own currency (most lines) and its rarest one.
      QStringList byLines;
      // Sorted by line count, so the first currency has the most lines and the last has the
      // fewest.
      db.IBQuery1.Select("select EDOPLATI from ZAKAZLIST group by 1 order by count(*) desc");
      for (; !db.IBQuery1.Eof(); db.IBQuery1.Next()) byLines << db.IBQuery1.FieldText(0);
      db.IBQuery1.Close();
      // The currency with the most lines gets each view both without a period and with the last
      // year. The rarest currency gets each view without a period only. With the three views, this
      // makes nine sales cases.
      for (const QString& currency : {byLines.first(), byLines.last()})
        for (int v = 0; v < kSalesViewCount; ++v)
          for (bool period : {false, true}) {
            if (period && currency != byLines.first()) continue;
            const SalesPeriod p = period ? lastYear : SalesPeriod{};
            cases.push_back(
                {QString("%1, %2%3").arg(ViewTitle(SalesView(v)), currency, period ? ", рік" : ""),
                 [&, v, currency, period] {
                   periodBox->setCurrentIndex(period ? 1 : 0);
                   pages->setCurrentIndex(v);
                   sales.findChild<QComboBox*>(currencyBoxes[v])->setCurrentText(currency);
                   sales.LoadView(v);
                   return sales.findChild<QTreeWidget*>(lists[v])->topLevelItemCount();
                 },
                 SalesSql(SalesView(v), false, period),
                 SalesValues(currency, p), period ? QString() : HavingSql(SalesView(v))});
          }
      // Passes month() − 1, the same number the profit window's month box is set to below; for May
      // that is 4.
      const MonthSpan span = MonthOf(month.month() - 1, month.year());
      cases.push_back(
          {QString("прибуток, місяць %1.%2").arg(month.month()).arg(month.year()),
           [&] {
             // Calls the loader directly rather than through the window, so this row times the
             // query and its conversion without any drawing.
             const QList<ProfitLine> lines = LoadProfit(span.first, span.last, false);
             return int(lines.size());
           },
           "select coalesce(EDOPLATI, '') as EDOPLATI, sum(ZSUMMA) as ZSUMMA, "
           "sum(PSUMMA) as PSUMMA, sum(SUMPRIB) as SUMPRIB from ZAKAZLIST "
           "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) group by 1 order by 1",
           {span.first, span.last},
           {}});
      // The bare statement groups the whole calendar year by currency and month. Its row count is
      // not comparable with the window's list, so the mismatch check skips this case.
      cases.push_back({QString("прибуток, вікно (місяць і 12 місяців)"),
                       [&] {
                         year->setText(QString::number(month.year()));
                         monthBox->setCurrentIndex(month.month() - 1);
                         profit.Refresh();
                         return profit.findChild<QTreeWidget*>("ListView1")->topLevelItemCount();
                       },
                       "select coalesce(EDOPLATI, '') as EDOPLATI, extract(month from ZDATE), "
                       "sum(PSUMMA) as PSUMMA, sum(SUMPRIB) as SUMPRIB from ZAKAZLIST "
                       "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) "
                       "group by 1, 2 order by 1, 2",
                       {QDate(month.year(), 1, 1), QDate(month.year(), 12, 31)},
                       {}});
      // Opening "Статистика": showing, the currency boxes, the first view and
      // its chart, beside the Part's statement of that view.
      cases.push_back({QString("відкриття \"Статистика\""),
                       [&] {
                         // Hiding and showing again repeats the window's opening work; the count
                         // of the first list is what gets returned.
                         sales.hide();
                         sales.show();
                         return sales.findChild<QTreeWidget*>(lists[0])->topLevelItemCount();
                       },
                       SalesSql(SalesView::Goods, false, false),
                       {LoadCurrencies().value(0)},
                       {}});
      // The old form is a full DISTINCT scan with no parameters. The program returns a count of
      // currencies, so the mismatch check skips this case too.
      cases.push_back({QString("список валют"),
                       [&] { return int(LoadCurrencies().size()); },
                       kUsedCurrenciesSql,
                       {},
                       "select distinct EDOPLATI from ZAKAZLIST"});

      // The bare engine opens its own connection to the same copy, so both sides read identical
      // data.
      BareEngine bare(file);
      std::printf("%d runs each, median ms; the bare engine groups the lines\n", runs);
      std::printf("%-44s %7s %9s %9s %6s %11s\n", "view", "rows", "program", "bare", "ratio",
                  "old form");
      // A third argument keeps only the cases whose name contains it.
      const QString only = args.size() > 3 ? args[3] : QString();
      for (Case& c : cases) {
        if (!only.isEmpty() && !c.name.contains(only)) continue;
        // An untimed run of each side first, so the costs of a first prepare and cold pages stay
        // out of the medians.
        c.program();
        bare.Run(c.sql, c.values);
        std::vector<double> program, engine, old;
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
            bareRows = bare.Run(c.sql, c.values);
            engine.push_back(t.nsecsElapsed() / 1e6);
          };
          // The order alternates on each run, so neither side always runs second and always gets
          // the pages the other has just read.
          if (i % 2 == 0) {
            timeProgram();
            timeBare();
          } else {
            timeBare();
            timeProgram();
          }
          if (!c.oldSql.isEmpty()) {
            t.start();
            bare.Run(c.oldSql, c.values.mid(0, 1));
            old.push_back(t.nsecsElapsed() / 1e6);
          }
        }
        // The ratio is program over bare engine; for example, 30 ms against 12 ms prints 2.50.
        const double p = Median(program), b = Median(engine);
        const QByteArray name = c.name.leftJustified(44).toUtf8();
        std::printf("%s %7d %9.1f %9.1f %6.2f %11s%s\n", name.constData(), rows, p, b, p / b,
                    old.empty() ? "" : qPrintable(QString::number(Median(old), 'f', 1)),
                    rows == bareRows || c.name.startsWith("список") || c.name.contains("вікно")
                        ? ""
                        : "  (row counts differ!)");
      }

      // Esc during the biggest view: how soon the window is free again.
      {
        // Sets up the first case again: the currency with the most lines, the goods view and no
        // period.
        periodBox->setCurrentIndex(0);
        pages->setCurrentIndex(0);
        sales.findChild<QComboBox*>(currencyBoxes[0])->setCurrentText(byLines.first());
        auto* list = sales.findChild<QTreeWidget*>(lists[0]);
        QElapsedTimer sinceEsc;
        // The Esc is sent only if LoadView lets events run while it loads. If the load ends first,
        // nothing runs the event loop before the check below, and the timer stays invalid.
        QTimer::singleShot(300, &sales, [&] {
          sinceEsc.start();
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(list, &esc);
        });
        sales.LoadView(0);
        // The note shows what the window reported after the interruption or after the full load.
        const QByteArray note = sales.findChild<QLabel*>("NoteLabel")->text().toUtf8();
        if (sinceEsc.isValid())
          std::printf("Esc 0.3 s into \"%s\": the window free %.1f ms after it, %d rows, \"%s\"\n",
                      qPrintable(cases.front().name), sinceEsc.nsecsElapsed() / 1e6,
                      list->topLevelItemCount(), note.constData());
        else
          std::printf("\"%s\" loaded before an Esc 0.3 s into it could come: %d rows, \"%s\"\n",
                      qPrintable(cases.front().name), list->topLevelItemCount(), note.constData());
      }
      // Unregisters the module before it is destroyed at the end of the block.
      SetDataModule(nullptr);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  // Runs after the block, once every connection's owner is gone.
  ShutdownDatabaseEngine();
  return rc;
}
