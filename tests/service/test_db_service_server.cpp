// Archives and restore of a database that the Firebird server on loopback
// serves (test.sh starts it): a consistent archive while another workstation
// writes, a restore refused while it is connected and closed to everyone until
// it is done, a restored file the server opens, and what a killed restore or
// archive leaves put right at the next start.
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include <QProcess>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/DbErrors.h"
#include "app/DbService.h"
#include "app/FaultPoints.h"
#include "app/Seams.h"
#include "app/ServiceManager.h"
#include "app/Settings.h"
#include "app/WorkMarks.h"
#include "service/InterruptedWork.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 8), QTime(9, 15, 0));

QStringList Clients(DataModule& db) {
  QStringList names;
  for (const QStringList& row : Rows(db.IBQuery1, "select CLIENT from CLIENTS order by CLIENT"))
    names << row[0];
  return names;
}

QStringList ClientsInArchive(const QString& archive) {
  const QString file = QDir::temp().filePath(
      QString("orvela-server-check-%1.fdb").arg(QCoreApplication::applicationPid()));
  QFile::remove(file);
  DecompressFile(archive, file);
  QStringList names;
  {
    DataModule check;
    OpenEmbedded(check.IBDatabase1, file);
    names = Clients(check);
    // The copy is an ordinary database again: it takes a write.
    Execute(check, "insert into CLIENTS (CLIENT) values ('перевірка')");
    check.IBDatabase1.Close();
  }
  QFile::remove(file);
  return names;
}

// Opens another connection to the server's database; "" when it opened,
// otherwise the error's text.
QString TryConnect(DataModule& db, const QString& file, const QString& password) {
  db.IBDatabase1.SetDatabaseName("localhost:" + file);
  db.IBDatabase1.SetLogin("SYSDBA", password);
  try {
    db.IBDatabase1.Open();
    return QString();
  } catch (const DatabaseError& e) {
    return e.text();
  }
}

int BackupState(DataModule& db) {
  const QList<QStringList> rows = Rows(db.IBQuery1, "select MON$BACKUP_STATE from MON$DATABASE");
  db.IBTransaction1.Commit();
  return rows.value(0).value(0).toInt();
}

// An archive of a database holding the one client `client`.
void MakeArchive(const QString& target, const QString& client) {
  const QString file = target + ".fdb";
  DecompressFile(TemplateArchive(), file);
  {
    DataModule other;
    OpenEmbedded(other.IBDatabase1, file);
    Execute(other, "insert into CLIENTS (CLIENT) values (:C)", {client});
    other.IBDatabase1.Close();
  }
  CompressFile(file, target);
  QFile::remove(file);
}

// The child process: the restore or the archive of the server's database,
// killed at `point` (ends with 137 there).
int RunKilledWork(const QString& work, const QString& connection, const QString& archive,
                  const QString& point, const QString& folder) {
  QDir::setCurrent(folder);
  SetProgramFolder(folder);
  fake::Install();
  int rc = 0;
  {
    DataModule db;
    SetDataModule(&db);
    db.IBDatabase1.SetDatabaseName(connection);
    db.IBDatabase1.SetLogin("SYSDBA", qEnvironmentVariable("ORVELA_TEST_DBPASSWORD"));
    db.IBDatabase1.Open();
    faults::Set(point.toUtf8().constData(), [] { faults::EndProcessNow(); });
    try {
      if (work == "restore")
        dbservice::ReplaceDatabase(db, archive, kNow, dbservice::RunDirectly);
      else
        dbservice::ArchiveDatabase(db, archive, dbservice::RunDirectly);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  return rc;
}

int KillWorkAt(const QString& work, const QString& connection, const QString& archive,
               const QString& point, const QString& folder) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--killed-work", work, connection, archive, point, folder});
  if (!child.waitForFinished(120000)) return -1;
  return child.exitCode();
}

struct ServerShop {
  QString dir = qEnvironmentVariable("ORVELA_TEST_SERVER_DIR");
  QString password = qEnvironmentVariable("ORVELA_TEST_DBPASSWORD");
  QString file;
  DataModule program;
  DataModule second;

  bool Start() {
    if (dir.isEmpty()) return false;
    file = dir + "/service-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
    QFile::remove(file);
    DecompressFile(TemplateArchive(), file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);
    SetDataModule(&program);
    program.IBDatabase1.SetDatabaseName("localhost:" + file);
    program.IBDatabase1.SetLogin("SYSDBA", password);
    program.IBDatabase1.Open();
    second.IBDatabase1.SetDatabaseName("localhost:" + file);
    second.IBDatabase1.SetLogin("SYSDBA", password);
    second.IBDatabase1.Open();
    return true;
  }
  ~ServerShop() {
    second.IBDatabase1.Close();
    program.IBDatabase1.Close();
    SetDataModule(nullptr);
    if (!file.isEmpty()) {
      QFile::remove(file);
      QFile::remove(file + ".delta");
      QFile::remove(file + ".new");
      QFile::remove(file + ".old");
    }
  }
};

}  // namespace

class DbServiceServerTest : public QObject {
  Q_OBJECT
 private slots:
  void archiveWhileAnotherWorkstationWrites() {
    TestFolder folder;
    ServerShop shop;
    if (!shop.Start()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    Execute(shop.second, "insert into CLIENTS (CLIENT) values ('До архіву')");

    // The other workstation writes while the file is being read.
    bool wroteDuring = false;
    auto writeMeanwhile = [&](const QString&,
                              const std::function<void(const ArchiveProgress&)>& work) {
      work([&](qint64, qint64) {
        if (!wroteDuring) {
          wroteDuring = true;
          Execute(shop.second, "insert into CLIENTS (CLIENT) values ('Під час архівації')");
        }
        return true;
      });
    };
    const QString archive = folder.file("Archive/08.12.2026.zip");
    dbservice::ArchiveDatabase(shop.program, archive, writeMeanwhile);
    QVERIFY(wroteDuring);
    // The archive holds the database as it was when the lock was taken; the
    // live one has everything, and both workstations go on.
    QCOMPARE(ClientsInArchive(archive), QStringList{"До архіву"});
    QCOMPARE(Clients(shop.program), (QStringList{"До архіву", "Під час архівації"}));
    Execute(shop.second, "insert into CLIENTS (CLIENT) values ('Після')");
    QCOMPARE(Clients(shop.program).size(), 3);
    QVERIFY(!QFile::exists(shop.file + ".delta"));
  }

  void restoreRefusedWhileAnotherIsConnected() {
    TestFolder folder;
    ServerShop shop;
    if (!shop.Start()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    Execute(shop.program, "insert into CLIENTS (CLIENT) values ('Живий')");
    const QString archive = folder.file("Archive/01.12.2026.zip");
    QDir().mkpath(folder.file("Archive"));
    {
      // An archive of an empty shop.
      const QString empty = folder.file("empty.fdb");
      DecompressFile(TemplateArchive(), empty);
      CompressFile(empty, archive);
    }
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(shop.file).constData(), &before), 0);

    try {
      dbservice::ReplaceDatabase(shop.program, archive, kNow, dbservice::RunDirectly);
      QFAIL("a restore went ahead beside another connection");
    } catch (const OrvelaError& e) {
      QVERIFY2(e.text().contains(": 1."), qPrintable(e.text()));
    }
    QVERIFY(shop.program.IBDatabase1.Connected());
    QCOMPARE(Clients(shop.second), QStringList{"Живий"});
    QVERIFY(!QFile::exists(shop.file + ".new"));
    QVERIFY(!QFile::exists(dbservice::SafetyArchive(kNow)));

    // Alone on the database: the restore goes ahead, the server opens the new
    // file (owner and mode as the old one's), and the old one is kept.
    shop.second.IBDatabase1.Close();
    dbservice::ReplaceDatabase(shop.program, archive, kNow, dbservice::RunDirectly);
    QVERIFY(shop.program.IBDatabase1.Connected());
    QCOMPARE(Clients(shop.program), QStringList());
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(shop.file).constData(), &after), 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_mode, before.st_mode);
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(ClientsInArchive(dbservice::SafetyArchive(kNow)), QStringList{"Живий"});
    shop.second.IBDatabase1.Open();
    QCOMPARE(Clients(shop.second), QStringList());
  }

  // From the moment the restore has made sure nobody else is connected until
  // the new database is in place, the server refuses every connection: no
  // workstation writes into the database being replaced or its safety
  // archive. Afterwards connections open on the new database.
  void restoreKeepsEveryoneOutUntilDone() {
    TestFolder folder;
    ServerShop shop;
    if (!shop.Start()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    Execute(shop.program, "insert into CLIENTS (CLIENT) values ('Живий')");
    shop.second.IBDatabase1.Close();
    QDir().mkpath(folder.file("Archive"));
    const QString archive = folder.file("Archive/01.12.2026.zip");
    MakeArchive(archive, "З архіву");

    QStringList refused;
    auto connectMeanwhile = [&](const QString& text,
                                const std::function<void(const ArchiveProgress&)>& work) {
      work([&](qint64, qint64) {
        if (text.contains("поточної") && refused.isEmpty()) {
          DataModule late;
          refused << TryConnect(late, shop.file, shop.password);
          if (refused.last().isEmpty()) {
            Execute(late, "insert into CLIENTS (CLIENT) values ('Під час заміни')");
            late.IBDatabase1.Close();
          }
        }
        return true;
      });
    };
    const QString safety =
        dbservice::ReplaceDatabase(shop.program, archive, kNow, connectMeanwhile);
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused[0].contains("тимчасово закрита"), qPrintable(refused[0]));
    QCOMPARE(Clients(shop.program), QStringList{"З архіву"});
    QCOMPARE(TryConnect(shop.second, shop.file, shop.password), QString());
    QCOMPARE(Clients(shop.second), QStringList{"З архіву"});
    // The safety archive is whole: the old database, sound page by page.
    QCOMPARE(ClientsInArchive(safety), QStringList{"Живий"});
    const QString check = folder.file("safety.fdb");
    DecompressFile(safety, check);
    QCOMPARE(dbadmin::Validate(check), QStringList());
    QVERIFY(!QFile::exists(shop.file + ".new"));
    QVERIFY(!QFile::exists(shop.file + ".old"));
    QCOMPARE(StateOfWorkMark(shop.file, WorkKind::Shutdown), MarkState::Absent);
  }

  // A workstation that connects between the check and the shutdown stops the
  // restore; the database stays online and as it was.
  void connectionAfterTheCheckStopsTheRestore() {
    TestFolder folder;
    ServerShop shop;
    if (!shop.Start()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    Execute(shop.program, "insert into CLIENTS (CLIENT) values ('Живий')");
    shop.second.IBDatabase1.Close();
    QDir().mkpath(folder.file("Archive"));
    const QString archive = folder.file("Archive/01.12.2026.zip");
    MakeArchive(archive, "З архіву");
    faults::Set("restore:closing", [&] { shop.second.IBDatabase1.Open(); });
    try {
      dbservice::ReplaceDatabase(shop.program, archive, kNow, dbservice::RunDirectly);
      QFAIL("a restore went ahead beside another connection");
    } catch (const OrvelaError& e) {
      QVERIFY2(e.text().contains("інші"), qPrintable(e.text()));
    }
    faults::Clear();
    QVERIFY(shop.program.IBDatabase1.Connected());
    Execute(shop.second, "insert into CLIENTS (CLIENT) values ('Після')");
    QCOMPARE(Clients(shop.program), (QStringList{"Живий", "Після"}));
    QVERIFY(!QFile::exists(shop.file + ".new"));
    QVERIFY(!QFile::exists(dbservice::SafetyArchive(kNow)));
    QCOMPARE(StateOfWorkMark(shop.file, WorkKind::Shutdown), MarkState::Absent);
  }

  // A restore killed while the database is shut down leaves it shut down; the
  // next start brings it online, as it was, and says so.
  void killedRestoreIsPutRightAtStart() {
    TestFolder folder;
    ServerShop shop;
    if (!shop.Start()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    Execute(shop.program, "insert into CLIENTS (CLIENT) values ('Живий')");
    shop.second.IBDatabase1.Close();
    shop.program.IBDatabase1.Close();
    QDir().mkpath(folder.file("Archive"));
    const QString archive = folder.file("Archive/01.12.2026.zip");
    MakeArchive(archive, "З архіву");
    QCOMPARE(
        KillWorkAt("restore", "localhost:" + shop.file, archive, "restore:archived", folder.path()),
        137);
    QVERIFY(TryConnect(shop.second, shop.file, shop.password).contains("тимчасово закрита"));
    QCOMPARE(StateOfWorkMark(shop.file, WorkKind::Shutdown), MarkState::Left);

    WriteSetting("Path", "localhost:" + shop.file);
    WriteSetting("DBUser", "SYSDBA");
    WriteSetting("DBPassword", shop.password);
    CheckBeforeConnecting();
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);  // the database brought online, the unpacked archive removed
    QVERIFY(shown[0].text.contains("знову відкрито"));
    QCOMPARE(TryConnect(shop.second, shop.file, shop.password), QString());
    QCOMPARE(Clients(shop.second), QStringList{"Живий"});
    QCOMPARE(StateOfWorkMark(shop.file, WorkKind::Shutdown), MarkState::Absent);
    QVERIFY(!QFile::exists(shop.file + ".new"));
    CheckBeforeConnecting();
    QCOMPARE(fake::TakeMessages().size(), 0);
  }

  // An archive killed under the backup lock leaves the lock (every later
  // archive used to fail for good); the next archive or start ends it.
  void killedArchiveLockIsEnded_data() {
    QTest::addColumn<bool>("atStart");
    QTest::newRow("next archive") << false;
    QTest::newRow("next start") << true;
  }
  void killedArchiveLockIsEnded() {
    QFETCH(bool, atStart);
    TestFolder folder;
    ServerShop shop;
    if (!shop.Start()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    Execute(shop.program, "insert into CLIENTS (CLIENT) values ('До архіву')");
    QDir().mkpath(folder.file("Archive"));
    const QString target = folder.file("Archive/08.12.2026.zip");
    QCOMPARE(
        KillWorkAt("archive", "localhost:" + shop.file, target, "archive:locked", folder.path()),
        137);
    QCOMPARE(BackupState(shop.program), 1);
    QCOMPARE(StateOfWorkMark(shop.file, WorkKind::Backup), MarkState::Left);
    Execute(shop.second, "insert into CLIENTS (CLIENT) values ('Під замком')");

    if (atStart) {
      SetDataModule(&shop.program);
      CheckAfterConnecting();
      const QList<fake::ShownMessage> shown = fake::TakeMessages();
      QCOMPARE(shown.size(), 1);
      QVERIFY(shown[0].text.contains("режим"));
    }
    dbservice::ArchiveDatabase(shop.program, target, dbservice::RunDirectly);
    QCOMPARE(BackupState(shop.program), 0);
    QCOMPARE(StateOfWorkMark(shop.file, WorkKind::Backup), MarkState::Absent);
    QCOMPARE(ClientsInArchive(target), (QStringList{"До архіву", "Під замком"}));
    QCOMPARE(Clients(shop.second), (QStringList{"До архіву", "Під замком"}));
    QVERIFY(!QFile::exists(shop.file + ".delta"));
  }

  // A backup lock this program did not begin is left alone, and the archive
  // says why in Ukrainian.
  void someoneElsesBackupLockIsSaidSo() {
    TestFolder folder;
    ServerShop shop;
    if (!shop.Start()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    Execute(shop.second, "alter database begin backup");
    try {
      dbservice::ArchiveDatabase(shop.program, folder.file("Archive/x.zip"),
                                 dbservice::RunDirectly);
      QFAIL("archived under someone else's lock");
    } catch (const OrvelaError& e) {
      QVERIFY2(e.text().startsWith("База даних уже перебуває в режимі"), qPrintable(e.text()));
    }
    QCOMPARE(BackupState(shop.program), 1);
    Execute(shop.second, "alter database end backup");
  }
};

int main(int argc, char** argv) {
  if (argc == 7 && qstrcmp(argv[1], "--killed-work") == 0) {
    QCoreApplication app(argc, argv);
    return RunKilledWork(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
                         QString::fromLocal8Bit(argv[6]));
  }
  if (!ServerGiven()) return kTestSkipped;
  int rc = 0;
  {
    QApplication app(argc, argv);
    DbServiceServerTest tc;
    rc = QTest::qExec(&tc, argc, argv);
  }
  ShutdownDatabaseEngine();
  return rc;
}
#include "test_db_service_server.moc"
