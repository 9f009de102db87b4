// orvela_bench_journal [DATABASE] [RUNS] [ONLY]: times the journal's lists on a
// copy of a 1,000,000-line database in embedded mode, each beside the bare
// engine (Firebird's own API: prepare, open, fetch every row, nothing
// converted) running the statement that groups the order lines on every
// reading, and the program's own statement on the order heads.
#include <firebird/Interface.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/Seams.h"
#include "bench/BareEngine.h"
#include "bench/DataGenerator.h"
#include "bench/Median.h"
#include "bench/journal/GroupedLists.h"
#include "journal/JournalQueries.h"
#include "journal/JournalWindow.h"

using namespace Firebird;
using namespace journal;

namespace {

template <typename T>
T* Find(const QObject& root, const char* name) {
  return root.findChild<T*>(QLatin1String(name));
}

struct Case {
  const char* name;
  std::function<int()> program;  // fills the journal, returns its row count
  QString grouped;               // the list grouped from the lines
  QString sql;                   // the program's statement
  QList<DbValue> values;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 2 ? args[2].toInt() : 7;
    try {
      const QString source = args.size() > 1
                                 ? args[1]
                                 : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
      QTemporaryDir dir;
      const QString file = dir.filePath("bd.fdb");
      std::printf("copying %s\n", qPrintable(source));
      if (!QFile::copy(source, file)) throw FileError("cannot copy " + source);

      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      SetDataModule(&db);
      fake::Install();  // the journal's boxes must not wait for anyone

      // The month: the last full month of the data (its newest date from the database).
      db.IBQuery1.Select("select max(ZDATE) from ZAKAZLIST");
      const QDate newest = db.IBQuery1.FieldValue(0).toDate();
      db.IBQuery1.Close();
      const QDate month = newest.addMonths(-1);

      TForm1 w;
      auto* monthBox = w.findChild<QComboBox*>("ComboBox3");
      auto* year = w.findChild<QSpinBox*>("UpDown1");
      auto* state = w.findChild<QComboBox*>("ComboBox4");
      auto* payment = w.findChild<QComboBox*>("ComboBox2");
      auto* search = w.findChild<QLineEdit*>("Edit1");
      auto* searchButton = w.findChild<QToolButton*>("SpeedButton6");
      {
        const QSignalBlocker b(year);
        year->setValue(month.year());
      }
      monthBox->setCurrentIndex(month.month() - 1);
      state->setCurrentText("Видано");
      payment->setCurrentText("Оплачено");
      const Period period = MonthPeriod(month.month() - 1, month.year());
      const auto count = [&] { return Find<QTreeView>(w, "ListView1")->model()->rowCount(); };

      // The journal is driven as the user drives it: its menu entries, its
      // filter boxes and its search button.
      const auto run = [&](const char* action) {
        Find<QAction>(w, action)->trigger();
        return count();
      };
      // A client with debts, for "Заборгованість".
      db.IBQuery1.Select(
          "select first 1 CLIENT from ZAKAZHEAD where OSOSTJANIE='Борг' group by CLIENT "
          "order by count(*) desc");
      const QString debtor = db.IBQuery1.FieldText(0);
      db.IBQuery1.Close();

      std::vector<Case> cases = {
          {"month refresh (Видано, Оплачено)",
           [&] {
             emit payment->activated(payment->currentIndex());  // picked again
             return count();
           },
           grouped::MonthSql(false, SortKind::PaymentState),
           MonthSql(false, SortKind::PaymentState),
           {period.first, period.last, "Видано", "Оплачено"}},
          {"all orders",
           [&] { return run("actAllOrders"); },
           grouped::kAllOrdersSql,
           kAllOrdersSql,
           {}},
          {"all debts",
           [&] { return run("actAllDebts"); },
           grouped::kPaymentStateSql,
           kPaymentStateSql,
           {"Борг"}},
          {"paid",
           [&] { return run("actPaid"); },
           grouped::kPaymentStateSql,
           kPaymentStateSql,
           {"Оплачено"}},
          {"due today",
           [&] { return run("actDueToday"); },
           grouped::kDueTodaySql,
           kDueTodaySql,
           {newest}},
          {"client debts (bare only)",
           nullptr,
           grouped::kClientDebtsSql,
           kClientDebtsSql,
           {"Борг", debtor}},
          {"period of a month (bare only)",
           nullptr,
           grouped::kPeriodAllSql,
           kPeriodAllSql,
           {period.first, period.last}},
      };

      // The searches look for texts taken from the shop they run on, so that
      // any seed gives the same kinds of search: a client of a few thousand
      // lines, one of that client's VINs, the code of the newest line, the
      // maker of the most lines and a text found nowhere.
      const auto first = [&](const QString& sql, const QList<DbValue>& values = {}) {
        db.IBQuery1.Select(sql, values);
        const QString text = db.IBQuery1.Eof() ? QString() : db.IBQuery1.FieldText(0);
        db.IBQuery1.Close();
        return text;
      };
      const QString client = first(
          "select first 1 CLIENT from ZAKAZHEAD group by CLIENT having sum(LINES) <= 5000 "
          "order by sum(LINES) desc");
      const QString vin = first(
          "select first 1 VINCODE from CLIENTSAUTO where CLIENT = :Name_param1 and "
          "char_length(VINCODE) > 0",
          {client});
      const QString code = first("select first 1 ZCODE from ZAKAZLIST order by ID desc");
      const QString maker =
          first("select first 1 ZBRAND from ZAKAZLIST group by ZBRAND order by count(*) desc");
      static QByteArray names[5];
      const std::pair<const char*, QString> searches[] = {{"client", client},
                                                          {"VIN", vin},
                                                          {"code", code},
                                                          {"maker", maker},
                                                          {"found nowhere", "Жодного-такого-7"}};
      for (int i = 0; i < 5; ++i) {
        const QString text = searches[i].second;
        names[i] = QStringLiteral("search %1 \"%2\"").arg(searches[i].first, text).toUtf8();
        cases.push_back({names[i].constData(),
                         [&, text] {
                           search->setText(text);
                           searchButton->click();
                           return count();
                         },
                         kSearchEveryLineSql,
                         kSearchSql,
                         {text}});
      }

      BareEngine bare(file);
      fake::SetNow(QDateTime(newest, QTime(12, 0)));  // "due today" is the newest day
      std::printf("month %02d.%d, %d runs each, median ms\n", month.month(), month.year(), runs);
      std::printf(
          "program: the journal window; heads: the bare engine on the program's statement;\n"
          "grouped: the bare engine grouping the order lines (for a search: testing every\n"
          "line); ratio: program / grouped\n");
      std::printf("%-34s %8s %10s %10s %10s %7s\n", "list", "rows", "program", "heads", "grouped",
                  "ratio");
      const QString only = args.size() > 3 ? args[3] : QString();
      for (Case& c : cases) {
        if (!only.isEmpty() && !QString::fromUtf8(c.name).contains(only)) continue;
        // One warm-up of each, so all read from the same cache.
        if (c.program) c.program();
        bare.Run(c.sql, c.values);
        bare.Run(c.grouped, c.values);
        std::vector<double> program, heads, grouped;
        int rows = -1, headRows = 0, groupedRows = 0;
        for (int i = 0; i < runs; ++i) {
          // Each goes first in turn, so none always finds the caches another
          // warmed.
          QElapsedTimer t;
          auto timeProgram = [&] {
            if (!c.program) return;
            t.start();
            rows = c.program();
            program.push_back(t.nsecsElapsed() / 1e6);
          };
          auto timeHeads = [&] {
            t.start();
            headRows = bare.Run(c.sql, c.values);
            heads.push_back(t.nsecsElapsed() / 1e6);
          };
          auto timeGrouped = [&] {
            t.start();
            groupedRows = bare.Run(c.grouped, c.values);
            grouped.push_back(t.nsecsElapsed() / 1e6);
          };
          const std::function<void()> order[3] = {timeProgram, timeHeads, timeGrouped};
          for (int k = 0; k < 3; ++k) order[(i + k) % 3]();
        }
        const double p = program.empty() ? 0 : Median(program), h = Median(heads),
                     g = Median(grouped);
        const bool same = headRows == groupedRows && (rows < 0 || rows == headRows);
        std::printf("%-34s %8d %10.1f %10.1f %10.1f %7.2f%s\n", c.name, headRows, p, h, g,
                    (program.empty() ? h : p) / g, same ? "" : "  (row counts differ!)");
      }
      SetDataModule(nullptr);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  ShutdownDatabaseEngine();
  return rc;
}
