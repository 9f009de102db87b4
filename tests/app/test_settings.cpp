// The settings files: profile-file reading rules, writing that keeps the rest
// of the file, and the two files beside the program.
#include <QFile>
#include <QTest>

#include "app/Cp1251.h"
#include "app/Database.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

void WriteRaw(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray ReadRaw(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT
 private slots:
  void read_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("[Main]\nPath=localhost:/db/bd.fdb\n") << "Path"
                           << "localhost:/db/bd.fdb";
    QTest::newRow("blanks around") << QByteArray("[Main]\n  Path =   x y  \r\n") << "Path"
                                   << "x y";
    QTest::newRow("double quotes") << QByteArray("[Main]\nUser=\" secret \"\n") << "User"
                                   << " secret ";
    QTest::newRow("single quotes") << QByteArray("[Main]\nUser='abc'\n") << "User"
                                   << "abc";
    QTest::newRow("one pair only") << QByteArray("[Main]\nUser=\"\"abc\"\"\n") << "User"
                                   << "\"abc\"";
    QTest::newRow("unmatched quote kept") << QByteArray("[Main]\nUser=\"abc\n") << "User"
                                          << "\"abc";
    QTest::newRow("absent key") << QByteArray("[Main]\nPath=x\n") << "Security"
                                << "";
    QTest::newRow("empty value") << QByteArray("[Main]\nComplekt=\n") << "Complekt"
                                 << "";
    QTest::newRow("key letter case") << QByteArray("[main]\nnetmode=Server\n") << "NetMode"
                                     << "Server";
    QTest::newRow("other section ignored")
        << QByteArray("[Other]\nPath=wrong\n[Main]\nSecurity=1\n") << "Path"
        << "";
    QTest::newRow("utf8 text") << QByteArray("[Main]\nUser=пароль\n") << "User"
                               << "пароль";
    QTest::newRow("windows-1251 text")
        << (QByteArray("[Main]\nUser=") + EncodeCp1251("Пароль їжака") + "\n") << "User"
        << "Пароль їжака";
    QTest::newRow("2047 characters at most")
        << QByteArray("[Main]\nLong=" + QByteArray(3000, 'a') + "\n") << "Long"
        << QString(2047, 'a');
  }
  void read() {
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestFolder folder;
    WriteRaw(folder.file("config.ini"), content);
    QCOMPARE(ReadSetting(key), expected);
  }

  void absentFileReadsEmpty() {
    TestFolder folder;
    QCOMPARE(ReadSetting("Path"), QString());
    QCOMPARE(ReadClientSetting("Path"), QString());
  }

  void writeCreatesFileAndSection() {
    TestFolder folder;
    WriteSetting("SortClients", "0");
    QCOMPARE(ReadRaw(folder.file("config.ini")), QByteArray("[Main]\nSortClients=0\n"));
    WriteSetting("ClientsAuto", "");
    QCOMPARE(ReadSetting("ClientsAuto"), QString());
    QVERIFY(ReadRaw(folder.file("config.ini")).contains("ClientsAuto=\n"));
  }

  void writeKeepsTheRest() {
    TestFolder folder;
    WriteRaw(folder.file("config.ini"),
             "; shop settings\r\n[Mail]\r\nPath=keep\r\n\r\n[Main]\r\nPath=old\r\nSecurity=1\r\n"
             "\r\n[Tail]\r\nX=1\r\n");
    WriteSetting("Path", "new");
    WriteSetting("NetMode", "Server");
    QCOMPARE(ReadRaw(folder.file("config.ini")),
             QByteArray("; shop settings\r\n[Mail]\r\nPath=keep\r\n\r\n[Main]\r\nPath=new\r\n"
                        "Security=1\r\nNetMode=Server\r\n\r\n[Tail]\r\nX=1\r\n"));
    QCOMPARE(ReadProfileString(folder.file("config.ini"), "Mail", "Path"), QString("keep"));
  }

  void removeDropsOnlyThatKeyOfThatSection() {
    TestFolder folder;
    WriteRaw(folder.file("config.ini"),
             "[Mail]\r\nPassword=keep\r\n[Main]\r\npassword=a\r\nPath=p\r\nPassword=b\r\n");
    RemoveSetting("Password");
    QCOMPARE(ReadRaw(folder.file("config.ini")),
             QByteArray("[Mail]\r\nPassword=keep\r\n[Main]\r\nPath=p\r\n"));
    RemoveSetting("Absent");  // nothing to do, nothing written
    QCOMPARE(ReadSetting("Path"), QString("p"));
    QFile::remove(folder.file("config.ini"));
    RemoveSetting("Password");
    QVERIFY(!QFile::exists(folder.file("config.ini")));
  }

  void windows1251FileRewrittenAsUtf8() {
    TestFolder folder;
    WriteRaw(folder.file("config.ini"), "[Main]\nUser=" + EncodeCp1251("Олена") + "\n");
    WriteSetting("Admin", "Євген");
    QCOMPARE(ReadRaw(folder.file("config.ini")),
             QString("[Main]\nUser=Олена\nAdmin=Євген\n").toUtf8());
    QCOMPARE(ReadSetting("User"), QString("Олена"));
  }

  void clientFileIsSeparate() {
    TestFolder folder;
    WriteClientSetting("Path", "SHOP:/srv/Motriq5.fdb");
    QCOMPARE(ReadClientSetting("Path"), QString("SHOP:/srv/Motriq5.fdb"));
    QCOMPARE(ReadSetting("Path"), QString());
    QVERIFY(QFile::exists(folder.file("client.ini")));
  }

  void programInRootFolder() {
    SetProgramFolder("/");
    QCOMPARE(ProgramFile("config.ini"), QString("/config.ini"));
    SetProgramFolder("/opt/orvela");
    QCOMPARE(ProgramFile("client.ini"), QString("/opt/orvela/client.ini"));
    SetProgramFolder(QString());
  }

  void computerName() { QVERIFY(!LocalComputerName().isEmpty()); }

  // A config.ini made by hand for Server or Client mode still logs in.
  void databaseLogin_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("absent") << QByteArray("[Main]\nPath=shop:/srv/bd.fdb\n") << "sysdba"
                            << "vendraxel";
    QTest::newRow("empty") << QByteArray("[Main]\nDBUser=\nDBPassword=\n") << "sysdba"
                           << "vendraxel";
    QTest::newRow("given") << QByteArray("[Main]\nDBUser=shop\nDBPassword=секрет\n") << "shop"
                           << "секрет";
  }
  void databaseLogin() {
    QFETCH(QByteArray, content);
    QFETCH(QString, user);
    QFETCH(QString, password);
    TestFolder folder;
    WriteRaw(folder.file("config.ini"), content);
    QCOMPARE(DatabaseUser(), user);
    QCOMPARE(DatabasePassword(), password);
  }
};

ORVELA_TEST_MAIN(SettingsTest)
#include "test_settings.moc"
