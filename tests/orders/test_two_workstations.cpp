// Two workstations on one database through the Firebird server on loopback,
// each a process of its own (this program started again with --workstation),
// saving new orders and changing the newest orders of both as fast as they
// can through the program's own save. Afterwards no line is lost, no edit is
// overwritten unseen, no two orders share a number and the order heads match
// the lines.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <cstdio>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/OrderIdentity.h"
#include "app/Seams.h"
#include "orders/OrderStore.h"
#include "tests/support/TestSupport.h"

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
//   marker CLIENT NUMBER CODE      a change that added this line to that order
//   done   NEW CHANGES CONFLICTS RENUMBERED WAITED
//   error  TEXT
void Tell(const QStringList& fields) {
  std::printf("%s\n", fields.join(u'\t').toUtf8().constData());
  std::fflush(stdout);
}

// A user's pause between opening an order and saving it, so that the other
// workstation gets in between now and then.
void Typing(QRandomGenerator& random) {
  QThread::usleep(random.bounded(3000));
}

int RunWorkstation(int workstation, const QString& database) {
  fake::Install();  // no box may wait for anybody
  QRandomGenerator random(quint32(workstation) * 7919u);
  int changes = 0, conflicts = 0, renumbered = 0, waited = 0, failures = 0;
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

      // Then a change of one of the newest orders of either workstation:
      // load, add a line, save with what was loaded; when the order changed
      // meanwhile, load it again and redo the change.
      DbQuery& q = Db().IBQuery1;
      QList<OrderIdentity> newest;
      q.Select(
          QStringLiteral("select first 3 ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE, NUMZAKAZ "
                         "from ZAKAZHEAD order by NUMZAKAZ desc"));
      for (; !q.Eof(); q.Next())
        newest.append({q.FieldValue(0).toDate(), q.FieldText(1), q.FieldText(2), q.FieldText(3),
                       q.FieldText(4)});
      q.Close();
      const OrderIdentity target = newest.at(random.bounded(int(newest.size())));
      const QString marker = QStringLiteral("M%1-%2").arg(workstation).arg(k);
      for (int attempt = 0; attempt < 50; ++attempt) {
        OrderData loaded = LoadOrder(target);
        if (loaded.rows.isEmpty()) break;
        loaded.rows << Line(marker, "Мітка");
        Typing(random);
        SaveChecks checks;
        checks.expectedLines = loaded.fingerprint;
        const SaveOutcome out = StoreOrder(loaded, target, checks);
        waited += out.attempts > 1;
        if (out.status == SaveStatus::LinesChanged) {
          ++conflicts;
          continue;
        }
        if (out.status == SaveStatus::Saved) {
          ++changes;
          Tell({"marker", target.client, target.number, marker});
        } else {
          Tell({"error", out.error});
          ++failures;
        }
        break;
      }
    }
    Tell({"done", QString::number(kNewOrders - failures), QString::number(changes),
          QString::number(conflicts), QString::number(renumbered), QString::number(waited)});
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  return failures ? 1 : 0;
}

}  // namespace

class TwoWorkstationsTest : public QObject {
  Q_OBJECT
 private slots:
  void noLostLinesNoSharedNumbersNoLostEdits() {
    const QString dir = qEnvironmentVariable("ORVELA_TEST_SERVER_DIR");
    const QString password = qEnvironmentVariable("ORVELA_TEST_DBPASSWORD");
    if (dir.isEmpty()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    // The server runs as its own user: the file must be open to it.
    const QString file =
        dir + "/workstations-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
    QFile::remove(file);
    DecompressFile(TemplateArchive(), file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);
    const QString database = "localhost:" + file;

    QProcess workstations[2];
    for (int n = 0; n < 2; ++n) {
      workstations[n].setProgram(QCoreApplication::applicationFilePath());
      workstations[n].setArguments({"--workstation", QString::number(n + 1), database});
      workstations[n].setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    for (QProcess& w : workstations) w.start();
    QByteArray said[2];
    for (int n = 0; n < 2; ++n) {
      QVERIFY(workstations[n].waitForFinished(180000));
      said[n] = workstations[n].readAllStandardOutput();
      QCOMPARE(workstations[n].exitStatus(), QProcess::NormalExit);
    }

    // What the workstations stored, order by order: client and number, then
    // the codes of its lines.
    QHash<QString, QSet<QString>> expected;
    QList<QStringList> markers;
    int totals[5] = {};
    for (int n = 0; n < 2; ++n) {
      QVERIFY2(workstations[n].exitCode() == 0, said[n].constData());
      for (const QByteArray& raw : said[n].split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        if (f[0] == "order") {
          const QString key = f[1] + u'|' + f[2];
          QVERIFY2(!expected.contains(key), qPrintable("stored twice: " + key));
          expected[key] = QSet<QString>(f.begin() + 3, f.end());
        } else if (f[0] == "marker") {
          markers << f;
        } else if (f[0] == "done") {
          for (int i = 0; i < 5; ++i) totals[i] += f[i + 1].toInt();
        }
      }
    }
    for (const QStringList& f : markers) {
      const QString key = f[1] + u'|' + f[2];
      QVERIFY2(expected.contains(key), qPrintable("changed, never stored: " + key));
      expected[key].insert(f[3]);
    }
    qInfo(
        "new orders %d, changes %d, changes found stale and redone %d, numbers taken "
        "meanwhile %d, saves that waited their turn %d",
        totals[0], totals[1], totals[2], totals[3], totals[4]);
    QCOMPARE(totals[0], 2 * kNewOrders);
    QCOMPARE(expected.size(), 2 * kNewOrders);

    DataModule db;
    db.IBDatabase1.SetDatabaseName(database);
    db.IBDatabase1.SetLogin("SYSDBA", password);
    db.IBDatabase1.Open();
    // Every line of every order and every change's line is there, and no other.
    QHash<QString, QSet<QString>> stored;
    for (const QStringList& row :
         Rows(db.IBQuery1, "select CLIENT, NUMZAKAZ, ZCODE from ZAKAZLIST"))
      stored[row[0] + u'|' + row[1]].insert(row[2]);
    int lost = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      if (stored.value(it.key()) != it.value()) {
        if (++lost <= 5)
          qWarning() << it.key() << "expected" << it.value() << "stored" << stored.value(it.key());
      }
    QCOMPARE(lost, 0);
    QCOMPARE(stored.size(), expected.size());
    // One order per number.
    QCOMPARE(
        Rows(db.IBQuery1, "select NUMZAKAZ from ZAKAZHEAD group by NUMZAKAZ having count(*) > 1"),
        QList<QStringList>());
    const QString heads = HeadsDifferFromLines(db.IBQuery1);
    QVERIFY2(heads.isEmpty(), qPrintable(heads));
    // The race was real: both kinds of clash happened and were handled.
    QVERIFY(totals[2] > 0);
    QVERIFY(totals[3] > 0);
    db.IBDatabase1.Close();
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
