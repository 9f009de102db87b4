// Saving and loading a 999-line order on a copy of a large database, in one
// transaction and, for comparison, with a commit after every statement; the
// next order number, and the save with its turn taken and its checks made
// beside the same save without them; then saving with the order heads'
// trigger on and off, and with the search index's upkeep on and off.
//
//   bench_order_save [database [upkeep]]   (default: the generated
//                          1,000,000-line shop, made first when it is not
//                          there; "upkeep": the search index's upkeep only;
//                          "totals": the order heads and sales totals only)
//
// The database is copied first; the original is never opened.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QSet>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "bench/DataGenerator.h"
#include "bench/Median.h"
#include "orders/OrderEditor.h"
#include "orders/OrderStore.h"
#include "widgets/ShownWrite.h"

using namespace orders;

namespace {

// A 999-line order whose goods names are new to the list (tagged by `tag`), with
// the makers and cars of a shop's usual range.
OrderData MakeOrder(const QString& tag, int number) {
  OrderData o;
  OrderHeader& h = o.header;
  h.client = "Бенчмарк " + tag;
  h.paymentState = "Борг";
  h.prepayment = "100";
  h.debt = "1000";
  h.currency = "Грн.";
  h.orderDate = QDate(2026, 6, 1);
  h.issueDate = QDate(2026, 6, 3);
  h.orderState = "Прийняте";
  h.discount = "0";
  h.number = QString::number(number);
  static const QStringList brands{"Bosch", "NGK", "Febi", "Mann", "Valeo", "Sachs", "TRW"};
  static const QStringList cars{"Ford Focus", "Škoda Octavia", "ВАЗ 2107", "Renault Logan"};
  for (int i = 1; i <= 999; ++i) {
    const QString n = QString::number(i);
    o.rows << OrderRow{"K" + tag + n,
                       "Деталь " + tag + " №" + n,
                       brands[i % brands.size()],
                       cars[i % cars.size()],
                       "2",
                       "100,50",
                       "150",
                       "201,00",
                       "300,00",
                       "99,00",
                       "Омега",
                       "примітка " + n};
  }
  return o;
}

OrderIdentity IdentityOf(const OrderHeader& h) {
  return {h.orderDate, h.client, h.orderState, h.paymentState, h.number};
}

// The lists a save tops up: the lookup, the insert and the grid column.
struct List {
  const char* lookup;
  const char* insert;
  int column;
};
const List lists[] = {{"SELECT ZNAMES FROM NAMEZ WHERE upper(ZNAMES) = :Name_param1",
                       "execute procedure PROCNAMEZ(-1,:Name_param1)", kColName},
                      {"SELECT NAMEBRAND FROM BRAND WHERE upper(NAMEBRAND) = :Name_param1",
                       "execute procedure PROCBRAND(-1,:Name_param1)", kColBrand},
                      {"SELECT NAMEAUTO FROM AUTOLIST WHERE upper(NAMEAUTO) = :Name_param1",
                       "execute procedure PROCAUTOLIST(-1,:Name_param1)", kColCar}};

// The same statements with a commit after each one, as a save used to run.
bool SaveStatementByStatement(const OrderData& order,
                              const std::optional<OrderIdentity>& replaced) {
  DbQuery& q = Db().IBQuery1;
  if (replaced)
    ExecWrite(kDeleteOrderSql, {replaced->date, replaced->client, replaced->orderState,
                                replaced->paymentState, qint64(replaced->number.toLongLong())});
  bool ok = true;
  const int n = StoredLines(order.rows);
  for (int i = 0; i < n; ++i) {
    const OrderRow& row = order.rows[i];
    ok &= ExecWrite(kInsertOrderLineSql, OrderLineValues(order.header, row));
    for (const List& l : lists) {
      const QString text = row[l.column];
      q.Select(QString::fromUtf8(l.lookup), {UpperText(text)});
      const QString found = q.Eof() ? QString() : q.FieldText(0);
      q.Close();
      if (UpperText(found) != UpperText(text)) ok &= ExecWrite(QString::fromUtf8(l.insert), {text});
    }
  }
  return ok;
}

bool ObjectThere(DbQuery& q, const char* sql) {
  q.Select(QString::fromUtf8(sql));
  const bool there = !q.Eof();
  q.Close();
  return there;
}

// Sets or clears a mark of the transaction that the heads' trigger reads.
void Mark(DbQuery& q, const char* name, bool on) {
  q.Select(QStringLiteral("select rdb$set_context('USER_TRANSACTION', '%1', %2) "
                          "from rdb$database")
               .arg(QLatin1String(name), on ? QStringLiteral("1") : QStringLiteral("null")));
  q.Close();
}

// The save as one transaction without taking a turn and without checks, and
// with the same writes: the old heads and lines deleted, every line written
// and counted into the heads at once, the lists topped up.
bool SaveWithoutTurn(const OrderData& order, const std::optional<OrderIdentity>& replaced,
                     QString* error) {
  return RunInTransaction(
      [&](DbQuery& q) {
        if (replaced) {
          q.Exec(kDeleteOrderHeadsSql, IdentityValues(*replaced));
          q.Exec(kDeleteOrderHeadsAutoSql, IdentityValues(*replaced));
          Mark(q, "ORVELA_HEADS_DROPPED", true);
          q.Exec(kDeleteOrderSql, IdentityValues(*replaced));
          Mark(q, "ORVELA_HEADS_DROPPED", false);
        }
        Mark(q, "ORVELA_HEADS_BATCH", true);
        QSet<QString> known[3];
        const int n = StoredLines(order.rows);
        for (int i = 0; i < n; ++i) {
          const OrderRow& row = order.rows[i];
          q.Exec(kInsertOrderLineSql, OrderLineValues(order.header, row));
          for (int l = 0; l < 3; ++l) {
            const QString upper = UpperText(row[lists[l].column]);
            if (upper.isEmpty() || known[l].contains(upper)) continue;
            q.Select(QString::fromUtf8(lists[l].lookup), {upper});
            const QString found = q.Eof() ? QString() : q.FieldText(0);
            q.Close();
            if (UpperText(found) != upper)
              q.Exec(QString::fromUtf8(lists[l].insert), {row[lists[l].column]});
            known[l].insert(upper);
          }
        }
        q.Exec(QStringLiteral("execute procedure ZAKAZHEAD_ADDBATCH"));
      },
      error);
}

double Ms(QElapsedTimer& t) {
  return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
  if (!QFile::exists(source)) {
    std::fprintf(stderr, "no database at %s\n", qPrintable(source));
    return 1;
  }
  const QString work = QDir::temp().filePath("orvela-bench-orders.fdb");
  QFile::remove(work);
  if (!QFile::copy(source, work)) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
    return 1;
  }
  // The search index's upkeep is timed on two copies, one keeping the
  // index and one without it, saved to in turns.
  const bool upkeepOnly = argc > 2 && qstrcmp(argv[2], "upkeep") == 0;
  const QString bare = QDir::temp().filePath("orvela-bench-orders-bare.fdb");
  QFile::remove(bare);
  if (upkeepOnly && !QFile::copy(source, bare)) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
    return 1;
  }
  fake::Install();  // an error box must not wait for anybody
  int rc = 0;
  {
    DataModule module;
    DataModule bareModule;
    // A copy gets the order numbers' index and turn row and the heads'
    // trigger that lets a save count its lines at once, as at start-up.
    const auto prepare = [](DataModule& module, const QString& path) {
      OpenEmbedded(module.IBDatabase1, path);
      SetDataModule(&module);
      for (const char* path : {ORVELA_ORDER_NUMBERS_SQL, ORVELA_HEADS_BATCH_SQL}) {
        QFile script(QString::fromUtf8(path));
        if (!script.open(QIODevice::ReadOnly)) {
          std::fprintf(stderr, "cannot read %s\n", path);
          return false;
        }
        module.IBScript1.Run(QString::fromUtf8(script.readAll()));
      }
      // And the search index with its catch-up and the sales totals, unless
      // the shop was made with them (gathering them takes a minute or two).
      const struct {
        const char* path;
        const char* present;
      } later[] = {
          {ORVELA_SEARCH_INDEX_SQL,
           "select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'ZAKAZLIST_TEXT'"},
          {ORVELA_SEARCH_PENDING_SQL,
           "select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'ZAKAZTEXT_FOLD'"},
          {ORVELA_SALES_TOTALS_SQL,
           "select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'STAT_ADDBATCH'"}};
      for (const auto& script : later) {
        if (ObjectThere(module.IBQuery1, script.present)) continue;
        QFile file(QString::fromUtf8(script.path));
        if (!file.open(QIODevice::ReadOnly)) {
          std::fprintf(stderr, "cannot read %s\n", script.path);
          return false;
        }
        module.IBScript1.Run(QString::fromUtf8(file.readAll()));
      }
      return true;
    };
    if (upkeepOnly) {
      if (!prepare(bareModule, bare)) return 1;
      // Without the index: its trigger and the indexes on the columns'
      // hashes switched off for good.
      QString script = QStringLiteral("ALTER TRIGGER ZAKAZLIST_TEXT INACTIVE;\n");
      for (const char* column : {"ZCODE", "ZNAMES", "ZAUTO", "ZBRAND", "ZPOSTAVKA"})
        script += QStringLiteral("ALTER INDEX ZAKAZLIST_%1_H INACTIVE;\n").arg(QLatin1String(column));
      bareModule.IBScript1.Run(script);
    }
    if (!prepare(module, work)) return 1;
    {
      DbQuery& q = module.IBQuery1;
      q.Select(QStringLiteral("select count(*) from ZAKAZLIST"));
      std::printf("database copy: %s, %s order lines\n", qPrintable(work),
                  qPrintable(q.FieldText(0)));
      q.Close();
    }
    std::printf("%-5s %14s %14s %14s %14s %14s %14s %16s\n", "round", "save new", "load",
                "save changed", "editor load", "new, stepwise", "changed, stepw.", "speed-up n/c");
    const int base = NextOrderNumber().toInt();
    // "upkeep" as the second argument times the search index's upkeep alone.
    if (argc <= 2 || (qstrcmp(argv[2], "upkeep") != 0 && qstrcmp(argv[2], "totals") != 0)) {
      TForm3 editor(nullptr);
      double keyRelease = 0;
      for (int round = 1; round <= 3; ++round) {
        QString error;
        QElapsedTimer t;
        // One transaction.
        OrderData order = MakeOrder(QStringLiteral("A%1").arg(round), base + round * 2);
        t.start();
        if (!SaveOrder(order, std::nullopt, &error)) {
          std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
          rc = 1;
          break;
        }
        const double saveNew = Ms(t);
        t.start();
        OrderData loaded = LoadOrder(IdentityOf(order.header));
        const double load = Ms(t);
        if (loaded.rows.size() != 999) {
          std::fprintf(stderr, "loaded %lld lines\n", qlonglong(loaded.rows.size()));
          rc = 1;
        }
        const OrderIdentity old = IdentityOf(loaded.header);
        loaded.header.orderState = QStringLiteral("В роботі");
        for (int i = 0; i < loaded.rows.size(); i += 3) loaded.rows[i][kColCount] = "3";
        t.start();
        if (!SaveOrder(loaded, old, &error)) {
          std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
          rc = 1;
          break;
        }
        const double saveChanged = Ms(t);
        t.start();
        editor.PrepareExisting(IdentityOf(loaded.header));
        const double editorLoad = Ms(t);
        // A key released in the grid of the loaded order: line, totals and debt.
        auto* grid = editor.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        grid->setCurrentCell(500, kColCount);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        t.start();
        for (int k = 0; k < 10; ++k) QApplication::sendEvent(grid, &release);
        keyRelease = Ms(t) / 10;

        // A commit after every statement.
        OrderData slow = MakeOrder(QStringLiteral("B%1").arg(round), base + round * 2 + 1);
        t.start();
        bool ok = SaveStatementByStatement(slow, std::nullopt);
        const double slowNew = Ms(t);
        OrderData slowChanged = slow;
        slowChanged.header.orderState = QStringLiteral("В роботі");
        t.start();
        ok &= SaveStatementByStatement(slowChanged, IdentityOf(slow.header));
        const double slowChange = Ms(t);
        if (!ok) {
          std::fprintf(stderr, "statement-by-statement save failed\n");
          rc = 1;
        }
        std::printf(
            "%-5d %11.1f ms %11.1f ms %11.1f ms %11.1f ms %11.1f ms %11.1f ms %7.1fx/%.1fx\n",
            round, saveNew, load, saveChanged, editorLoad, slowNew, slowChange, slowNew / saveNew,
            slowChange / saveChanged);
        std::fflush(stdout);
      }
      std::printf("key release in the grid of a 999-line order: %.2f ms\n", keyRelease);

      // The next number: the highest of the order heads' index beside the
      // highest of every line, the way it used to be read.
      std::vector<double> heads, lines;
      QString fromHeads, fromLines;
      for (int run = 0; run < 5 && rc == 0; ++run) {
        QElapsedTimer t;
        t.start();
        fromHeads = NextOrderNumber();
        heads.push_back(Ms(t));
        DbQuery& q = module.IBQuery1;
        t.start();
        q.Select(QStringLiteral("SELECT MAX(NUMZAKAZ) as NUMZAKAZ FROM ZAKAZLIST"));
        fromLines = QString::number(q.FieldText(0).toLongLong() + 1);
        q.Close();
        lines.push_back(Ms(t));
      }
      std::printf(
          "\nnext order number %s (from the lines: %s): order heads %.2f ms, every line "
          "%.1f ms, %.0fx faster\n",
          qPrintable(fromHeads), qPrintable(fromLines), Median(heads), Median(lines),
          Median(lines) / Median(heads));
      if (fromHeads != fromLines) rc = 1;

      // The save taking its turn and checking the number (new) or the lines it
      // replaces (changed), beside the same transaction without either.
      std::printf("\n%-22s %14s %14s\n", "turn and checks", "save new", "save changed");
      std::vector<double> with[2], without[2];
      for (int round = 0; round < 6 && rc == 0; ++round) {
        const bool checked = round % 2 == 0;
        OrderData order = MakeOrder(QStringLiteral("C%1").arg(round), NextOrderNumber().toInt());
        QString error;
        QElapsedTimer t;
        bool ok = true;
        t.start();
        if (checked) {
          SaveChecks unique;
          unique.uniqueNumber = true;
          const SaveOutcome out = StoreOrder(order, std::nullopt, unique);
          ok = out.status == SaveStatus::Saved;
          error = out.error;
        } else {
          ok = SaveWithoutTurn(order, std::nullopt, &error);
        }
        const double saveNew = Ms(t);
        OrderData changed = LoadOrder(IdentityOf(order.header));
        changed.header.orderState = QStringLiteral("В роботі");
        t.start();
        if (checked) {
          SaveChecks same;
          same.expectedLines = changed.fingerprint;
          const SaveOutcome out = StoreOrder(changed, IdentityOf(order.header), same);
          ok = ok && out.status == SaveStatus::Saved;
          if (out.status != SaveStatus::Saved) error = out.error;
        } else {
          ok = ok && SaveWithoutTurn(changed, IdentityOf(order.header), &error);
        }
        const double saveChanged = Ms(t);
        if (!ok) {
          std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
          rc = 1;
        }
        (checked ? with : without)[0].push_back(saveNew);
        (checked ? with : without)[1].push_back(saveChanged);
        std::printf("%-22s %11.1f ms %11.1f ms\n", checked ? "with" : "without", saveNew,
                    saveChanged);
      }
      if (rc == 0)
        std::printf("%-22s %13.2fx %13.2fx\n\n", "median with / without",
                    Median(with[0]) / Median(without[0]), Median(with[1]) / Median(without[1]));
      // The order heads' trigger: the same saves with it switched on and off,
      // in turns, on the same database.
      // (Saves with the trigger off leave the heads behind the lines: last.)
      std::printf("%-22s %14s %14s\n", "order heads' trigger", "save new", "save changed");
      std::vector<double> on[2], off[2];
      for (int round = 0; round < 6 && rc == 0; ++round) {
        const bool active = round % 2 == 0;
        module.IBScript1.Run(QStringLiteral("ALTER TRIGGER ZAKAZLIST_HEADS ") +
                             (active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
        OrderData order = MakeOrder(QStringLiteral("T%1").arg(round), base + 100 + round);
        QString error;
        QElapsedTimer t;
        t.start();
        bool ok = SaveOrder(order, std::nullopt, &error);
        const double saveNew = Ms(t);
        OrderData changed = order;
        changed.header.orderState = QStringLiteral("В роботі");
        t.start();
        ok = ok && SaveOrder(changed, IdentityOf(order.header), &error);
        const double saveChanged = Ms(t);
        if (!ok) {
          std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
          rc = 1;
        }
        (active ? on : off)[0].push_back(saveNew);
        (active ? on : off)[1].push_back(saveChanged);
        std::printf("%-22s %11.1f ms %11.1f ms\n", active ? "on" : "off", saveNew, saveChanged);
      }
      module.IBScript1.Run(QStringLiteral("ALTER TRIGGER ZAKAZLIST_HEADS ACTIVE"));
      if (rc == 0)
        std::printf("%-22s %13.2fx %13.2fx\n", "median on / off", Median(on[0]) / Median(off[0]),
                    Median(on[1]) / Median(off[1]));
    }
    // The order heads and the sales totals together: both triggers switched
    // on and off in turns (off, the save's drop of a replaced order's lines
    // from the totals does nothing either).
    if (argc > 2 && qstrcmp(argv[2], "totals") == 0) {
      std::printf("\n%-22s %14s %14s\n", "heads and totals", "save new", "save changed");
      std::vector<double> on[2], off[2];
      for (int round = 0; round < 10 && rc == 0; ++round) {
        const bool active = round % 2 == 0;
        const QString state = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
        module.IBScript1.Run(QStringLiteral("ALTER TRIGGER ZAKAZLIST_HEADS %1;\n"
                                            "ALTER TRIGGER ZAKAZLIST_TOTALS %1;\n")
                                 .arg(state));
        OrderData order = MakeOrder(QStringLiteral("U%1").arg(round), base + 300 + round);
        QString error;
        QElapsedTimer t;
        t.start();
        bool ok = SaveOrder(order, std::nullopt, &error);
        const double saveNew = Ms(t);
        OrderData changed = order;
        changed.header.orderState = QStringLiteral("В роботі");
        t.start();
        ok = ok && SaveOrder(changed, IdentityOf(order.header), &error);
        const double saveChanged = Ms(t);
        if (!ok) {
          std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
          rc = 1;
        }
        (active ? on : off)[0].push_back(saveNew);
        (active ? on : off)[1].push_back(saveChanged);
        std::printf("%-22s %11.1f ms %11.1f ms\n", active ? "on" : "off", saveNew, saveChanged);
      }
      module.IBScript1.Run(
          QStringLiteral("ALTER TRIGGER ZAKAZLIST_HEADS ACTIVE;\nALTER TRIGGER ZAKAZLIST_TOTALS "
                         "ACTIVE;\n"));
      if (rc == 0)
        std::printf("%-22s %13.2fx %13.2fx\n", "median on / off", Median(on[0]) / Median(off[0]),
                    Median(on[1]) / Median(off[1]));
      SetDataModule(nullptr);
      ShutdownDatabaseEngine();
      QFile::remove(work);
      return rc;
    }
    // The search index's upkeep: the same orders saved in turns to the copy
    // that keeps the index and to the one without it. (Switching the trigger
    // and the indexes off and on in one copy would time the first saves into
    // freshly built indexes, whose pages the build fills to 80-99 %, so that
    // the first new keys split them.) The
    // texts a save leaves for later are added before the next search
    // (ZAKAZTEXT_FOLD, as the journal does): timed apart.
    std::printf("\n%-22s %14s %14s %18s\n", "search index upkeep", "save new", "save changed",
                "catch-up new/chg.");
    std::vector<double> kept[2], unkept[2], caughtUp[2];
    const auto catchUp = [&]() {
      QElapsedTimer t;
      t.start();
      QString error;
      if (!ExecWrite(QStringLiteral("execute procedure ZAKAZTEXT_FOLD"), {}, &error)) {
        std::fprintf(stderr, "catch-up failed: %s\n", qPrintable(error));
        rc = 1;
      }
      return Ms(t);
    };
    for (int round = 0; round < 40 && rc == 0; ++round) {
      const bool active = round % 2 == 0;
      SetDataModule(active ? &module : &bareModule);
      QString error;
      OrderData order = MakeOrder(QStringLiteral("S%1").arg(round / 2), base + 200 + round / 2);
      QElapsedTimer t;
      t.start();
      bool ok = SaveOrder(order, std::nullopt, &error);
      const double saveNew = Ms(t);
      const double catchUpNew = active && ok ? catchUp() : 0;
      OrderData changed = order;
      changed.header.orderState = QStringLiteral("В роботі");
      t.start();
      ok = ok && SaveOrder(changed, IdentityOf(order.header), &error);
      const double saveChanged = Ms(t);
      const double catchUpChanged = active && ok ? catchUp() : 0;
      if (!ok) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        rc = 1;
      }
      (active ? kept : unkept)[0].push_back(saveNew);
      (active ? kept : unkept)[1].push_back(saveChanged);
      if (active) {
        caughtUp[0].push_back(catchUpNew);
        caughtUp[1].push_back(catchUpChanged);
        std::printf("%-22s %11.1f ms %11.1f ms %8.1f /%6.1f ms\n", "with the index", saveNew,
                    saveChanged, catchUpNew, catchUpChanged);
      } else {
        std::printf("%-22s %11.1f ms %11.1f ms\n", "without", saveNew, saveChanged);
      }
    }
    if (rc == 0) {
      const auto least = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      };
      std::printf("%-22s %11.1f ms %11.1f ms\n", "median with", Median(kept[0]),
                  Median(kept[1]));
      std::printf("%-22s %11.1f ms %11.1f ms\n", "median without", Median(unkept[0]),
                  Median(unkept[1]));
      std::printf("%-22s %13.2fx %13.2fx\n", "median with / without",
                  Median(kept[0]) / Median(unkept[0]), Median(kept[1]) / Median(unkept[1]));
      std::printf("%-22s %13.2fx %13.2fx\n", "fastest with / without",
                  least(kept[0]) / least(unkept[0]), least(kept[1]) / least(unkept[1]));
      // Each save with the index beside the save without it that followed:
      // a slow spell of the machine weighs on both sides of a pair alike.
      std::vector<double> pairs[2];
      for (int k = 0; k < 2; ++k)
        for (size_t i = 0; i < kept[k].size(); ++i) pairs[k].push_back(kept[k][i] / unkept[k][i]);
      std::printf("%-22s %13.2fx %13.2fx\n", "median of the pairs", Median(pairs[0]),
                  Median(pairs[1]));
      std::printf("%-22s %11.1f ms %11.1f ms\n", "median catch-up", Median(caughtUp[0]),
                  Median(caughtUp[1]));
    }
    bareModule.IBDatabase1.Close();
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  QFile::remove(work);
  QFile::remove(bare);
  return rc;
}
