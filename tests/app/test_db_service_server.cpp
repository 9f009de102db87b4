// Archives and restore of a database that the Firebird server on loopback
// serves (test.sh starts it): a consistent archive while another workstation
// writes, a restore refused while it is connected, and a restored file the
// server opens.
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/DbService.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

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
};

ORVELA_TEST_MAIN(DbServiceServerTest)
#include "test_db_service_server.moc"
