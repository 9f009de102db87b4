// Server mode: links through the Firebird server on loopback that test.sh
// starts, the way workstations share one database.
#include <QFile>
#include <QTest>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

class ServerTest : public QObject {
  Q_OBJECT
 private slots:
  void twoWorkstationsShareOneDatabase() {
    const QString dir = qEnvironmentVariable("ORVELA_TEST_SERVER_DIR");
    const QString password = qEnvironmentVariable("ORVELA_TEST_DBPASSWORD");
    if (dir.isEmpty()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    TestFolder folder;
    // The server runs as its own user: the file must be open to it.
    const QString file =
        dir + "/shared-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
    QFile::remove(file);
    DecompressFile(TemplateArchive(), file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);

    // The program's own link, from the settings as a workstation has them.
    DataModule first;
    SetDataModule(&first);
    WriteSetting("Path", "localhost:" + file);
    WriteSetting("DBUser", "sysdba");
    WriteSetting("DBPassword", password);
    QString error;
    QVERIFY2(ConnectDatabase(&error), qPrintable(error));

    DataModule second;
    second.IBDatabase1.SetDatabaseName("localhost:" + file);
    second.IBDatabase1.SetLogin("SYSDBA", password);
    second.IBDatabase1.Open();

    QVERIFY(ExecWrite(
        "execute procedure PROCCLIENTS(-1,:Name_param1,:Name_param2,:Name_param3,"
        ":Name_param4,:Name_param5,:Name_param6,:Name_param7,:Name_param8,"
        ":Name_param9,:Name_param10,:Name_param11,:Name_param12,:Name_param13,"
        ":Name_param14)",
        {"Марія Шевчук", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", 7.0}));
    QCOMPARE(Rows(second.IBQuery1, "select CLIENT, SKIDKA from CLIENTS"),
             (QList<QStringList>{{"Марія Шевчук", "7"}}));

    Execute(second, "update CLIENTS set SKIDKA = 10");
    QCOMPARE(Rows(first.IBQuery1, "select SKIDKA from CLIENTS where CLIENT CONTAINING 'шевчук'"),
             (QList<QStringList>{{"10"}}));

    // A wrong password is refused with the server's own text.
    DataModule stranger;
    stranger.IBDatabase1.SetDatabaseName("localhost:" + file);
    stranger.IBDatabase1.SetLogin("SYSDBA", password + "x");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, stranger.IBDatabase1.Open());

    first.IBDatabase1.Close();
    second.IBDatabase1.Close();
    SetDataModule(nullptr);
    QFile::remove(file);
  }
};

ORVELA_TEST_MAIN(ServerTest)
#include "test_server.moc"
