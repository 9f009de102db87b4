// Server mode: links through the Firebird server on loopback that test.sh
// starts, the way workstations share one database.
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include "app/Archive.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "tests/support/TestSupport.h"

namespace {

// True when a Firebird server answers on port 3050 of the named host.
bool ServerAnswersAt(const QString& host) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.isEmpty() || getaddrinfo(host.toLocal8Bit().constData(), "3050", &hints, &found) != 0)
    return false;
  bool answered = false;
  for (addrinfo* a = found; a && !answered; a = a->ai_next) {
    const int s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s < 0) continue;
    answered = ::connect(s, a->ai_addr, a->ai_addrlen) == 0;
    close(s);
  }
  freeaddrinfo(found);
  return answered;
}

}  // namespace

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

    QVERIFY2(
        ExecWrite("execute procedure PROCCLIENTS(-1,:Name_param1,:Name_param2,:Name_param3,"
                  ":Name_param4,:Name_param5,:Name_param6,:Name_param7,:Name_param8,"
                  ":Name_param9,:Name_param10,:Name_param11,:Name_param12,:Name_param13,"
                  ":Name_param14)",
                  {"Марія Шевчук", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", 7.0},
                  &error),
        qPrintable(error));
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

  // A workstation in Server mode hands its client.ini to a Client-mode one,
  // which then reaches the very database the server side opened.
  void clientStartReachesServerDatabase() {
    const QString dir = qEnvironmentVariable("ORVELA_TEST_SERVER_DIR");
    const QString password = qEnvironmentVariable("ORVELA_TEST_DBPASSWORD");
    if (dir.isEmpty()) QSKIP("no Firebird server started for this run (test.sh starts one)");
    TestFolder clientFolder;
    // The server's working folder must be open to the server's own user.
    const QString serverFolder =
        dir + "/workstation-" + QString::number(QCoreApplication::applicationPid());
    QDir(serverFolder).removeRecursively();
    QVERIFY(QDir().mkpath(serverFolder));
    const auto cleanup = qScopeGuard([&] {
      SetDataModule(nullptr);
      QDir(serverFolder).removeRecursively();
    });
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther;
    QFile::setPermissions(serverFolder, everyone | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                            QFileDevice::ExeOther);

    // The server workstation: program and working folder in one.
    SetProgramFolder(serverFolder);
    QDir::setCurrent(serverFolder);
    DecompressFile(TemplateArchive(), serverFolder + "/bd.fdb");
    QFile::setPermissions(serverFolder + "/bd.fdb", everyone);
    WriteSetting("NetMode", "Server");
    WriteSetting("DBUser", "sysdba");
    WriteSetting("DBPassword", password);
    startup::ResolveDatabaseLocation();
    const QString database = QDir::toNativeSeparators(QDir::currentPath() + "/bd.fdb");
    QCOMPARE(ReadSetting("Path"), "localhost:" + database);
    const QString computer = LocalComputerName();
    QCOMPARE(ReadClientSetting("Path"), computer + ':' + database);
    QCOMPARE(ReadClientSetting("IP"), computer);
    QCOMPARE(ReadClientSetting("BD"), database);
    {
      DataModule server;
      SetDataModule(&server);
      QString error;
      QVERIFY2(ConnectDatabase(&error), qPrintable(error));
      QVERIFY2(ExecWrite(
                   ProcedureCall("PROCCLIENTS", 14),
                   {"Остап Вишня", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", 3.0},
                   &error),
               qPrintable(error));
      server.IBDatabase1.Close();
    }

    // The client workstation gets the server's client.ini beside its program.
    SetProgramFolder(clientFolder.path());
    QDir::setCurrent(clientFolder.path());
    QVERIFY(QFile::copy(serverFolder + "/client.ini", clientFolder.file("client.ini")));
    if (!ServerAnswersAt(computer)) {
      // This machine's name does not lead to the test server: reach it by loopback.
      qInfo("%s does not reach the test server; client.ini is given localhost instead",
            qPrintable(computer));
      WriteClientSetting("Path", "localhost:" + database);
    }
    WriteSetting("NetMode", "Client");
    startup::ResolveDatabaseLocation();
    const QString path = ReadSetting("Path");
    QCOMPARE(path, ReadClientSetting("Path"));

    DataModule client;
    client.IBDatabase1.SetDatabaseName(path);
    client.IBDatabase1.SetLogin("SYSDBA", password);
    try {
      client.IBDatabase1.Open();
    } catch (const DatabaseError& e) {
      QFAIL(qPrintable("the client could not open " + path + ": " + e.text()));
    }
    QCOMPARE(Rows(client.IBQuery1, "select CLIENT, SKIDKA from CLIENTS"),
             (QList<QStringList>{{"Остап Вишня", "3"}}));
    client.IBDatabase1.Close();
  }
};

ORVELA_SERVER_TEST_MAIN(ServerTest)
#include "test_server.moc"
