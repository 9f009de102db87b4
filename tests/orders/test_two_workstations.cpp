// Two workstations on one database through the Firebird server on loopback,
// each a process of its own (this program started again with --workstation),
// saving new orders and changing the newest orders of both as fast as they
// can through the program's own save: adding a line, moving an order on to
// its next state, and now and then saving over an order that changed
// meanwhile. Beside them another program writes lines of the same orders by
// plain SQL, without taking turns. Afterwards no line is lost, no edit is
// overwritten unseen (a save over replaces an order as a whole), no two
// orders share a number and the order heads match the lines.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/OrderIdentity.h"
#include "app/Seams.h"
#include "orders/OrderStore.h"
#include "tests/support/TestSupport.h"

using namespace orders;

namespace {

constexpr int kNewOrders = 500;
const QDate kDay(2026, 5, 14);

QString ClientOf(int workstation) {
  return QStringLiteral("Робоче місце %1").arg(workstation);
}

OrderRow Line(const QString& code, const QString& name) {
  return {code, name, "Bosch", "", "1", "10", "15", "10,00", "15,00", "5,00", "Омега", " "};
}

// What a workstation tells the test, one line each, fields split by tabs:
//   order  CLIENT NUMBER CODE...   a new order stored with these lines
//   marker NUMBER MARKER CODE...   a change that added the line MARKER; the
//                                  order then held these codes
//   over   NUMBER MARKER CODE...   a save over: the order now holds these codes
//   done   NEW CHANGES CONFLICTS RENUMBERED WAITED OVER OVER-MOVED MOVES
//   error  TEXT
// The codes leave out the lines of the plain SQL writer (P...).
void Tell(const QStringList& fields) {
  std::printf("%s\n", fields.join(u'\t').toUtf8().constData());
  std::fflush(stdout);
}

// A user's pause between opening an order and saving it, so that the other
// workstation gets in between now and then.
void Typing(QRandomGenerator& random) {
  QThread::usleep(random.bounded(3000));
}

bool WriterLine(const QString& code) {
  return code.startsWith(u'P');
}

QStringList Codes(const QList<OrderRow>& rows) {
  QStringList codes;
  for (const OrderRow& row : rows)
    if (!WriterLine(row.at(kColCode))) codes << row.at(kColCode);
  return codes;
}

// The order that holds `number` now, as the journal would list it; none while
// no single order does.
std::optional<OrderIdentity> OrderOfNumber(DbQuery& q, const QString& number) {
  QList<OrderIdentity> found;
  q.Select(QStringLiteral("select ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE from ZAKAZHEAD where "
                          "NUMZAKAZ = :Number group by 1, 2, 3, 4"),
           {number.toLongLong()});
  for (; !q.Eof(); q.Next())
    found.append(
        {q.FieldValue(0).toDate(), q.FieldText(1), q.FieldText(2), q.FieldText(3), number});
  q.Close();
  if (found.size() != 1) return std::nullopt;
  return found.first();
}

bool SameOrder(const OrderIdentity& a, const OrderIdentity& b) {
  return a.date == b.date && a.client == b.client && a.orderState == b.orderState &&
         a.paymentState == b.paymentState && a.number == b.number;
}

int RunWorkstation(int workstation, const QString& database) {
  fake::Install();  // no box may wait for anybody
  QRandomGenerator random(quint32(workstation) * 7919u);
  int changes = 0, conflicts = 0, renumbered = 0, waited = 0, failures = 0;
  int over = 0, overMoved = 0, moves = 0;
  {
    DataModule db;
    SetDataModule(&db);
    db.IBDatabase1.SetDatabaseName(database);
    db.IBDatabase1.SetLogin(QStringLiteral("SYSDBA"),
                            qEnvironmentVariable("ORVELA_TEST_DBPASSWORD"));
    db.IBDatabase1.Open();
    for (int k = 1; k <= kNewOrders; ++k) {
      // A new order: the number as the editor shows it on opening.
      OrderData order;
      order.header = {ClientOf(workstation), "Борг", "0", "0", "Грн.", kDay, kDay, "Прийняте", "0",
                      NextOrderNumber()};
      const QString tag = QStringLiteral("W%1-O%2-").arg(workstation).arg(k);
      order.rows << Line(tag + "L1", "Фільтр") << Line(tag + "L2", "Свічка");
      Typing(random);
      SaveChecks unique;
      unique.uniqueNumber = true;
      const SaveOutcome saved = StoreOrder(order, std::nullopt, unique);
      waited += saved.attempts > 1;
      if (saved.status != SaveStatus::Saved) {
        Tell({"error", saved.error});
        ++failures;
        continue;
      }
      renumbered += saved.number != order.header.number;
      Tell({"order", ClientOf(workstation), saved.number, tag + "L1", tag + "L2"});

      // Then a change of one of the newest orders of either workstation: find
      // it by its number (the other may have moved it on), load it, add a
      // line, every other time move it on to its next state, and save with
      // what was loaded. When the order changed meanwhile, load it again and
      // redo the change, or, one time in three, save over it as the user may.
      DbQuery& q = Db().IBQuery1;
      QStringList newest;
      q.Select(QStringLiteral("select first 3 distinct NUMZAKAZ from ZAKAZHEAD order by 1 desc"));
      for (; !q.Eof(); q.Next()) newest << q.FieldText(0);
      q.Close();
      const QString number = newest.at(random.bounded(int(newest.size())));
      const QString marker = QStringLiteral("M%1-%2").arg(workstation).arg(k);
      const bool move = random.bounded(2) == 0;
      for (int attempt = 0; attempt < 50; ++attempt) {
        const std::optional<OrderIdentity> target = OrderOfNumber(q, number);
        if (!target) {
          Tell({"error", "no single order holds number " + number});
          ++failures;
          break;
        }
        OrderData loaded = LoadOrder(*target);
        if (loaded.rows.isEmpty()) continue;  // moved on between the two reads
        loaded.rows << Line(marker, "Мітка");
        if (move) {
          const QStringList& states = OrderStates();
          loaded.header.orderState =
              states.at((states.indexOf(loaded.header.orderState) + 1) % states.size());
        }
        Typing(random);
        SaveChecks checks;
        checks.expectedLines = loaded.fingerprint;
        SaveOutcome out = StoreOrder(loaded, *target, checks);
        bool savedOver = false;
        if (out.status == SaveStatus::LinesChanged && random.bounded(3) == 0) {
          const std::optional<OrderIdentity> now = OrderOfNumber(q, number);
          overMoved += !now || !SameOrder(*now, *target);
          SaveChecks overChecks;
          overChecks.uniqueNumber = true;
          overChecks.saveOver = true;
          out = StoreOrder(loaded, *target, overChecks);
          savedOver = true;
        }
        waited += out.attempts > 1;
        if (out.status == SaveStatus::LinesChanged) {
          ++conflicts;
          continue;
        }
        if (out.status != SaveStatus::Saved) {
          Tell({"error", out.error});
          ++failures;
        } else if (out.number != number) {
          Tell({"error", "order " + number + " saved over as " + out.number});
          ++failures;
        } else {
          ++changes;
          over += savedOver;
          moves += move;
          Tell(QStringList{savedOver ? "over" : "marker", number, marker} + Codes(loaded.rows));
        }
        break;
      }
    }
    Tell({"done", QString::number(kNewOrders - failures), QString::number(changes),
          QString::number(conflicts), QString::number(renumbered), QString::number(waited),
          QString::number(over), QString::number(overMoved), QString::number(moves)});
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  return failures ? 1 : 0;
}

// Another program beside the workstations, such as a database tool: writes
// lines of the newest orders by plain SQL, each change in a transaction of its
// own (a snapshot, as such tools run by default) committed at once, without
// taking turns with the order saves: a copy of a line added, a line of its
// own moved to another currency or debt (a head of its own), a sum changed,
// a line of its own deleted. Each of them counts a line in or out of a head
// of the order as it read it, so that it fails on a save running or committed
// meanwhile instead of writing into an order that was just moved on. Its
// statements that fail are rolled back, as such a program's would be.
struct PlainWriter {
  std::atomic<bool> stop{false};
  int written = 0;
  int refused = 0;

  void Run(const QString& database, const QString& password) {
    DataModule db;
    db.IBDatabase1.SetDatabaseName(database);
    db.IBDatabase1.SetLogin(QStringLiteral("SYSDBA"), password);
    db.IBDatabase1.Open();
    QRandomGenerator random(4242);
    DbQuery& q = db.IBQuery1;
    DbTransaction& tr = db.IBTransaction1;
    for (int n = 1; !stop; ++n) {
      QThread::usleep(500 + random.bounded(1500));
      try {
        tr.Start(Isolation::Snapshot);
        tr.SetHeld(true);
        q.Select(QStringLiteral("select first 1 skip %1 NUMZAKAZ from ZAKAZHEAD order by 1 desc")
                     .arg(random.bounded(4)));
        const qint64 number = q.Eof() ? 0 : q.FieldValue(0).toLongLong();
        q.Close();
        switch (number ? random.bounded(5) : -1) {
          case 0:
          case 1:
            q.Exec(QStringLiteral(
                       "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, PREDOPLATA, DOLG, EDOPLATI, "
                       "ZDATE, VDATA, ZSOSTJANIE, SKIDKA, NUMZAKAZ, ZCODE, ZNAMES, ZBRAND, ZAUTO, "
                       "COUNTS, ZAKCENA, PRODCENA, ZSUMMA, PSUMMA, SUMPRIB, ZPOSTAVKA, "
                       "PRIMECHANIE) select first 1 CLIENT, OSOSTJANIE, PREDOPLATA, DOLG, "
                       "EDOPLATI, ZDATE, VDATA, ZSOSTJANIE, SKIDKA, NUMZAKAZ, "
                       "cast(:Code as varchar(30)), ZNAMES, ZBRAND, ZAUTO, COUNTS, ZAKCENA, "
                       "PRODCENA, ZSUMMA, PSUMMA, SUMPRIB, ZPOSTAVKA, PRIMECHANIE from ZAKAZLIST "
                       "where NUMZAKAZ = :Number"),
                   {QStringLiteral("P%1").arg(n), number});
            break;
          case 2:
            q.Exec(QStringLiteral("update ZAKAZLIST set EDOPLATI = iif(:Dollars = 1, 'USD', "
                                  "EDOPLATI), DOLG = DOLG + 1 - :Dollars where ID = (select "
                                  "first 1 ID from ZAKAZLIST where NUMZAKAZ = :Number and ZCODE "
                                  "starting with 'P')"),
                   {qint64(random.bounded(2)), number});
            break;
          case 3:
            q.Exec(QStringLiteral("update ZAKAZLIST set PSUMMA = PSUMMA + 1 where ID = "
                                  "(select first 1 ID from ZAKAZLIST where NUMZAKAZ = :Number)"),
                   {number});
            break;
          case 4:
            q.Exec(QStringLiteral("delete from ZAKAZLIST where NUMZAKAZ = :Number and ZCODE "
                                  "starting with 'P' rows 1"),
                   {number});
            break;
          default:
            break;
        }
        tr.SetHeld(false);
        tr.Commit();
        written += number != 0;
      } catch (const DatabaseError&) {
        tr.SetHeld(false);
        q.Close();
        tr.Rollback();
        ++refused;
      }
    }
    db.IBDatabase1.Close();
  }
};

// A copy of the template on the test server, open to the server's user.
QString ServerDatabase(const QString& dir, const QString& name) {
  const QString file = dir + u'/' + name + u'-' +
                       QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".fdb");
  QFile::remove(file);
  DecompressFile(TemplateArchive(), file);
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                  QFileDevice::ReadOther | QFileDevice::WriteOther);
  return file;
}

void OpenServer(DataModule& db, const QString& database) {
  db.IBDatabase1.SetDatabaseName(database);
  db.IBDatabase1.SetLogin("SYSDBA", qEnvironmentVariable("ORVELA_TEST_DBPASSWORD"));
  db.IBDatabase1.Open();
}

}  // namespace

class TwoWorkstationsTest : public QObject {
  Q_OBJECT
 private slots:
  void noLostLinesNoSharedNumbersNoLostEdits() {
    const QString dir = qEnvironmentVariable("ORVELA_TEST_SERVER_DIR");
    const QString password = qEnvironmentVariable("ORVELA_TEST_DBPASSWORD");
    if (dir.isEmpty()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    const QString file = ServerDatabase(dir, QStringLiteral("workstations"));
    const QString database = "localhost:" + file;

    PlainWriter writer;
    std::thread writing([&] {
      try {
        writer.Run(database, password);
      } catch (const OrvelaError& e) {
        qWarning() << "plain writer:" << e.text();
      }
    });
    QProcess workstations[2];
    for (int n = 0; n < 2; ++n) {
      workstations[n].setProgram(QCoreApplication::applicationFilePath());
      workstations[n].setArguments({"--workstation", QString::number(n + 1), database});
      workstations[n].setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    for (QProcess& w : workstations) w.start();
    QByteArray said[2];
    bool finished[2] = {};
    for (int n = 0; n < 2; ++n) {
      finished[n] = workstations[n].waitForFinished(240000);
      said[n] = workstations[n].readAllStandardOutput();
    }
    writer.stop = true;
    writing.join();
    for (int n = 0; n < 2; ++n) {
      QVERIFY(finished[n]);
      QCOMPARE(workstations[n].exitStatus(), QProcess::NormalExit);
    }

    // What the workstations stored, order by number: the codes of its lines
    // when stored, and the lines their changes added; for an order saved
    // over, the codes each of its saves left it with.
    QHash<QString, QSet<QString>> first, expected;
    QHash<QString, QList<QSet<QString>>> written;
    QSet<QString> savedOver;
    QList<QStringList> markers;
    int totals[8] = {};
    for (int n = 0; n < 2; ++n) {
      QVERIFY2(workstations[n].exitCode() == 0, said[n].constData());
      for (const QByteArray& raw : said[n].split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        if (f[0] == "order") {
          QVERIFY2(!first.contains(f[2]), qPrintable("stored twice: " + f[2]));
          first[f[2]] = QSet<QString>(f.begin() + 3, f.end());
        } else if (f[0] == "marker" || f[0] == "over") {
          markers << f;
          written[f[1]] << QSet<QString>(f.begin() + 3, f.end());
          if (f[0] == "over") savedOver.insert(f[1]);
        } else if (f[0] == "done") {
          for (int i = 0; i < 8; ++i) totals[i] += f[i + 1].toInt();
        }
      }
    }
    expected = first;
    for (const QStringList& f : markers) {
      QVERIFY2(first.contains(f[1]), qPrintable("changed, never stored: " + f[1]));
      expected[f[1]].insert(f[2]);
    }
    qInfo(
        "new orders %d, changes %d (moved on to the next state %d, saved over %d, of them over "
        "an order moved elsewhere %d), changes found stale and redone %d, numbers taken "
        "meanwhile %d, saves that waited their turn %d; plain SQL statements committed %d, "
        "refused %d",
        totals[0], totals[1], totals[7], totals[5], totals[6], totals[2], totals[3], totals[4],
        writer.written, writer.refused);
    QCOMPARE(totals[0], 2 * kNewOrders);
    QCOMPARE(expected.size(), 2 * kNewOrders);

    DataModule db;
    OpenServer(db, database);
    // Every line of every order and every change's line is there, and no
    // other; an order saved over holds what one of its saves left it with,
    // its first lines included.
    QHash<QString, QSet<QString>> stored;
    for (const QStringList& row : Rows(db.IBQuery1, "select NUMZAKAZ, ZCODE from ZAKAZLIST"))
      if (!WriterLine(row[1])) stored[row[0]].insert(row[1]);
    int lost = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
      const QSet<QString> now = stored.value(it.key());
      const bool right = savedOver.contains(it.key())
                             ? written.value(it.key()).contains(now) &&
                                   now.contains(first.value(it.key())) && it.value().contains(now)
                             : now == it.value();
      if (!right && ++lost <= 5)
        qWarning() << it.key() << "expected" << it.value() << "stored" << now;
    }
    QCOMPARE(lost, 0);
    QCOMPARE(stored.size(), expected.size());
    // One order per number.
    QCOMPARE(Rows(db.IBQuery1,
                  "select NUMZAKAZ from (select distinct NUMZAKAZ, ZDATE, CLIENT, ZSOSTJANIE, "
                  "OSOSTJANIE from ZAKAZLIST) group by NUMZAKAZ having count(*) > 1"),
             QList<QStringList>());
    const QString heads = HeadsDifferFromLines(db.IBQuery1);
    QVERIFY2(heads.isEmpty(), qPrintable(heads));
    // The search index holds every text the three writers wrote.
    for (const QString& text : {QString("Робоче місце 1"), QString("місце 2"), QString("P"),
                                QString("Свічка"), QString("bosch")}) {
      QList<QStringList> searched =
          Rows(db.IBQuery1, "select ID from ZAKAZLIST_SEARCH(:Name_param1) order by ID", {text});
      QCOMPARE(searched,
               Rows(db.IBQuery1,
                    "select ID from ZAKAZLIST where (CLIENT CONTAINING :Name_param1) or (ZCODE "
                    "CONTAINING :Name_param1) or (ZNAMES CONTAINING :Name_param1) or (ZAUTO "
                    "CONTAINING :Name_param1) or (ZBRAND CONTAINING :Name_param1) or (ZPOSTAVKA "
                    "CONTAINING :Name_param1) order by ID",
                    {text}));
      QVERIFY2(!searched.isEmpty(), qPrintable(text));
    }
    // The sales totals count every line the three writers left, once: the
    // log as they wrote it, and after it is folded into the totals.
    for (int fold = 0; fold < 2; ++fold) {
      if (fold) Rows(db.IBQuery1, "select GROUPS from STAT_FOLD");
      // Kept: the totals and the log of a kind, within the months asked.
      const QString kept = QStringLiteral(
          "select EDOPLATI, YM, K1, K2, K3, sum(LINES), sum(COUNTS), sum(PSUMMA), sum(ZSUMMA), "
          "sum(SUMPRIB) from (select EDOPLATI, YM, K1, K2, K3, LINES, COUNTS, PSUMMA, ZSUMMA, "
          "SUMPRIB from STAT_SALES where KIND = %1 and %2 union all select EDOPLATI, YM, K1, "
          "K2, K3, LINES, COUNTS, PSUMMA, ZSUMMA, SUMPRIB from STAT_LOGKINDS where KIND = %1 "
          "and %2) group by 1, 2, 3, 4, 5 having sum(LINES) <> 0");
      // Grouped: the lines themselves.
      const QString grouped = QStringLiteral(
          "select EDOPLATI, %1, %2, count(*), coalesce(sum(COUNTS), 0), coalesce(sum(PSUMMA), "
          "0), coalesce(sum(ZSUMMA), 0), coalesce(sum(SUMPRIB), 0) from ZAKAZLIST %3 group by "
          "1, 2, 3, 4, 5");
      const QString month = "extract(year from ZDATE) * 100 + extract(month from ZDATE)";
      const QString none = "cast(null as varchar(250)), cast(null as varchar(100))";
      const QList<QPair<QString, QString>> kinds = {
          {kept.arg("1", "YM = 0"), grouped.arg("0", "ZNAMES, ZBRAND, ZCODE", "")},
          {kept.arg("2", "YM <> 0"),
           grouped.arg(month, "ZPOSTAVKA, " + none, "where ZDATE is not null")},
          {kept.arg("3", "YM = 0"), grouped.arg("0", "CLIENT, " + none, "")},
          {kept.arg("4", "YM <> 0"),
           grouped.arg(month, "OSOSTJANIE, " + none, "where ZDATE is not null")}};
      for (const auto& [fromTotals, fromLines] : kinds) {
        QList<QStringList> a = Rows(db.IBQuery1, fromTotals);
        QList<QStringList> b = Rows(db.IBQuery1, fromLines);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QVERIFY(!a.isEmpty());
        QCOMPARE(a, b);
      }
    }
    // The race was real: every kind of clash happened and was handled.
    QVERIFY(totals[2] > 0);
    QVERIFY(totals[3] > 0);
    QVERIFY(totals[5] > 0);
    QVERIFY(writer.written > 0);
    db.IBDatabase1.Close();
    QFile::remove(file);
  }

  // Two workstations open order 1; B moves it to another state and saves; A
  // changes the prepayment, saves, keeps the edit ("Ні" to loading it again)
  // and saves over B's: one order No. 1 stands, with A's lines.
  void saveOverAnOrderTheOtherWorkstationMoved() {
    const QString dir = qEnvironmentVariable("ORVELA_TEST_SERVER_DIR");
    if (dir.isEmpty()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    const QString file = ServerDatabase(dir, QStringLiteral("save-over"));
    const QString database = "localhost:" + file;
    DataModule a, b;
    OpenServer(a, database);
    OpenServer(b, database);

    SetDataModule(&a);
    OrderData order;
    order.header = {"Петренко Іван",  "Борг", "100", "0", "Грн.", kDay, kDay, "Прийняте", "0",
                    NextOrderNumber()};
    order.rows << Line("A1", "Фільтр") << Line("B2", "Свічка");
    SaveChecks unique;
    unique.uniqueNumber = true;
    QCOMPARE(StoreOrder(order, std::nullopt, unique).number, QString("1"));
    const OrderIdentity opened{kDay, "Петренко Іван", "Прийняте", "Борг", "1"};
    OrderData atA = LoadOrder(opened);
    SetDataModule(&b);
    OrderData atB = LoadOrder(opened);
    QCOMPARE(atB.rows.size(), 2);

    atB.header.orderState = "В роботі";
    SaveChecks checksB;
    checksB.uniqueNumber = true;
    checksB.expectedLines = atB.fingerprint;
    QCOMPARE(StoreOrder(atB, opened, checksB).status, SaveStatus::Saved);

    SetDataModule(&a);
    atA.header.prepayment = "250";
    SaveChecks checksA;
    checksA.uniqueNumber = true;
    checksA.expectedLines = atA.fingerprint;
    QCOMPARE(StoreOrder(atA, opened, checksA).status, SaveStatus::LinesChanged);
    SaveChecks over;
    over.uniqueNumber = true;
    over.saveOver = true;
    const SaveOutcome out = StoreOrder(atA, opened, over);
    QCOMPARE(out.status, SaveStatus::Saved);
    QCOMPARE(out.number, QString("1"));

    SetDataModule(&b);
    QCOMPARE(Rows(b.IBQuery1,
                  "select NUMZAKAZ, ZSOSTJANIE, PREDOPLATA, ZCODE from ZAKAZLIST order by ZCODE"),
             (QList<QStringList>{{"1", "Прийняте", "250", "A1"}, {"1", "Прийняте", "250", "B2"}}));
    QCOMPARE(Rows(b.IBQuery1, "select NUMZAKAZ, ZSOSTJANIE, LINES from ZAKAZHEAD"),
             (QList<QStringList>{{"1", "Прийняте", "2"}}));
    const QString heads = HeadsDifferFromLines(b.IBQuery1);
    QVERIFY2(heads.isEmpty(), qPrintable(heads));
    SetDataModule(nullptr);
    a.IBDatabase1.Close();
    b.IBDatabase1.Close();
    QFile::remove(file);
  }

  // A line saved at one workstation is found at once by a search at the
  // other (the journal's statement on the search index); a line not yet
  // committed is not, and a deleted one is gone.
  void searchSeesTheOtherWorkstationsLines() {
    const QString dir = qEnvironmentVariable("ORVELA_TEST_SERVER_DIR");
    if (dir.isEmpty()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    const QString file = ServerDatabase(dir, QStringLiteral("search"));
    const QString database = "localhost:" + file;
    DataModule a, b;
    OpenServer(a, database);
    OpenServer(b, database);
    // The journal's search, as it reads the index.
    const auto found = [&b](const QString& text) {
      return Rows(b.IBQuery1, "SELECT * FROM ZAKAZLIST_SEARCH(:Name_param1)", {text}).size();
    };
    QCOMPARE(found("ґудзь"), 0);

    SetDataModule(&a);
    OrderData order;
    order.header = {"Ґудзь Євгенія",  "Борг", "0", "0", "Грн.", kDay, kDay, "Прийняте", "0",
                    NextOrderNumber()};
    order.rows << Line("ZX-9 01", "Фара ліва");
    a.IBQuery1.Exec(kInsertOrderLineSql, OrderLineValues(order.header, order.rows[0]));
    QCOMPARE(found("ґудзь"), 0);  // written at A, not committed
    QCOMPARE(found("zx-9"), 0);
    a.IBTransaction1.Rollback();

    SetDataModule(&a);
    QString error;
    QVERIFY2(SaveOrder(order, std::nullopt, &error), qPrintable(error));
    QCOMPARE(found("ґудзь"), 1);
    QCOMPARE(found("ZX-9 01"), 1);
    QCOMPARE(found("ФАРА"), 1);

    SetDataModule(&a);
    a.IBQuery1.Exec(kDeleteOrderSql, IdentityValues({kDay, "Ґудзь Євгенія", "Прийняте", "Борг",
                                                     order.header.number}));
    a.IBTransaction1.Commit();
    QCOMPARE(found("ґудзь"), 0);
    SetDataModule(nullptr);
    a.IBDatabase1.Close();
    b.IBDatabase1.Close();
    QFile::remove(file);
  }
};

int main(int argc, char** argv) {
  if (argc == 4 && qstrcmp(argv[1], "--workstation") == 0) {
    QCoreApplication app(argc, argv);
    try {
      return RunWorkstation(QString::fromLocal8Bit(argv[2]).toInt(),
                            QString::fromLocal8Bit(argv[3]));
    } catch (const OrvelaError& e) {
      Tell({"error", e.text()});
      return 1;
    }
  }
  if (!ServerGiven()) return kTestSkipped;
  int rc = 0;
  {
    QCoreApplication app(argc, argv);
    TwoWorkstationsTest tc;
    rc = QTest::qExec(&tc, argc, argv);
  }
  ShutdownDatabaseEngine();
  return rc;
}

#include "test_two_workstations.moc"
