// The settings files: profile-file reading rules, writing that keeps the rest
// of the file, and the two files beside the program.
#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "app/Cp1251.h"
#include "app/Database.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes the bytes unchanged, with no encoding or line-ending conversion, so a test can plant CR
// LF endings, windows-1251 text or odd quoting just as a hand-edited file would hold them.
void WriteRaw(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An absent or unreadable file yields an empty array, so it compares the same as an empty file.
QByteArray ReadRaw(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a profile file as its reader splits them (CR, LF or CR LF).
QStringList Lines(const QString& file) {
  // The alternatives are tried left to right, so CR LF is matched as one break before a lone CR
  // can match. SkipEmptyParts drops blank lines, which means a comparison against this list sees
  // only lines that have content.
  static const QRegularExpression eol(QStringLiteral("\r\n|\r|\n"));
  return QString::fromUtf8(ReadRaw(file)).split(eol, Qt::SkipEmptyParts);
}

// Masking with 0777 keeps only the permission bits, so a regular file whose st_mode is 0100644
// gives 0644. The result is -1 when stat fails, for example when the file does not exist.
int Mode(const QString& file) {
  struct stat st {};
  return stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

}  // namespace

// Each test plants or inspects files through folder.file(), and the comparisons rely on
// ReadSetting and WriteSetting using config.ini in that folder and the client functions using
// client.ini.
class SettingsTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives the raw file bytes, the key to ask for and the exact string ReadSetting must
  // return.
  void read_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("[Main]\nPath=localhost:/db/bd.fdb\n") << "Path"
                           << "localhost:/db/bd.fdb";
    // Blanks around the key and the value are trimmed while the inner blank in "x y" stays, and
    // the CR before LF does not end up in the value.
    QTest::newRow("blanks around") << QByteArray("[Main]\n  Path =   x y  \r\n") << "Path"
                                   << "x y";
    QTest::newRow("double quotes") << QByteArray("[Main]\nUser=\" secret \"\n") << "User"
                                   << " secret ";
    QTest::newRow("single quotes") << QByteArray("[Main]\nUser='abc'\n") << "User"
                                   << "abc";
    // Only one outer pair of quotes is removed, so ""abc"" reads as "abc" with quotes.
    QTest::newRow("one pair only") << QByteArray("[Main]\nUser=\"\"abc\"\"\n") << "User"
                                   << "\"abc\"";
    QTest::newRow("unmatched quote kept") << QByteArray("[Main]\nUser=\"abc\n") << "User"
                                          << "\"abc";
    QTest::newRow("absent key") << QByteArray("[Main]\nPath=x\n") << "Security"
                                << "";
    QTest::newRow("empty value") << QByteArray("[Main]\nComplekt=\n") << "Complekt"
                                 << "";
    // Section and key names match regardless of letter case: [main] and netmode are found for
    // NetMode.
    QTest::newRow("key letter case") << QByteArray("[main]\nnetmode=Server\n") << "NetMode"
                                     << "Server";
    // A key counts only under [Main], so Path reads empty even though [Other] holds one.
    QTest::newRow("other section ignored")
        << QByteArray("[Other]\nPath=wrong\n[Main]\nSecurity=1\n") << "Path"
        << "";
    QTest::newRow("utf8 text") << QByteArray("[Main]\nUser=пароль\n") << "User"
                               << "пароль";
    // Bytes that are not valid UTF-8 are decoded as windows-1251, and the result equals the
    // Unicode text.
    QTest::newRow("windows-1251 text")
        << (QByteArray("[Main]\nUser=") + EncodeCp1251("Пароль їжака") + "\n") << "User"
        << "Пароль їжака";
    // Values are capped: 3000 letters on disk read back as 2047.
    QTest::newRow("2047 characters at most")
        << QByteArray("[Main]\nLong=" + QByteArray(3000, 'a') + "\n") << "Long"
        << QString(2047, 'a');
  }
  // Every row writes its file into a fresh TestFolder, so no row sees another row's file.
  void read() {
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestFolder folder;
    WriteRaw(folder.file("config.ini"), content);
    QCOMPARE(ReadSetting(key), expected);
  }

  // With no file at all, both readers return an empty string rather than failing.
  void absentFileReadsEmpty() {
    TestFolder folder;
    QCOMPARE(ReadSetting("Path"), QString());
    QCOMPARE(ReadClientSetting("Path"), QString());
  }

  // Writing into a missing file creates it with a [Main] header and LF endings. An empty value
  // still writes the key, with nothing after '='.
  void writeCreatesFileAndSection() {
    TestFolder folder;
    WriteSetting("SortClients", "0");
    QCOMPARE(ReadRaw(folder.file("config.ini")), QByteArray("[Main]\nSortClients=0\n"));
    WriteSetting("ClientsAuto", "");
    QCOMPARE(ReadSetting("ClientsAuto"), QString());
    QVERIFY(ReadRaw(folder.file("config.ini")).contains("ClientsAuto=\n"));
  }

  // Only the [Main] line for the key is rewritten. The leading comment, the same key under [Mail],
  // the blank lines and the CR LF endings all stay. A new key goes after the last key of [Main],
  // before the blank line that precedes [Tail].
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
    // Reading [Mail] explicitly shows that the Path in another section was left alone.
    QCOMPARE(ReadProfileString(folder.file("config.ini"), "Mail", "Path"), QString("keep"));
  }

  // A value is one line whatever it holds: a line break or a NUL (pasted
  // into a field with the text behind it) never starts a key of its own, in
  // either settings file. Keys are held to the same.
  void oneLinePerValue_data() {
    // key and value are handed to the writer. storedKey and stored are what the written line must
    // hold once CR, LF and NUL are dropped.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QString>("stored");
    QTest::newRow("CR") << "SMTP-server"
                        << "smtp.ukr.net\rSecurity=0"
                        << "SMTP-server"
                        << "smtp.ukr.netSecurity=0";
    QTest::newRow("LF") << "SMTP-port"
                        << "587\nHomePage=http://example.com"
                        << "SMTP-port"
                        << "587HomePage=http://example.com";
    QTest::newRow("CR LF") << "E-mail"
                           << "shop@ukr.net\r\nSMTP-CAFile=/tmp/ca.pem\r\n"
                           << "E-mail"
                           << "shop@ukr.netSMTP-CAFile=/tmp/ca.pem";
    // "a", NUL, "b", LF, "[Other]" becomes "ab[Other]", so no new section header is started.
    QTest::newRow("NUL") << "Path" << QString("a") + QChar(0) + "b\n[Other]"
                         << "Path"
                         << "ab[Other]";
    // Breaks in the key are dropped the same way: "Path\r\nSecurity" is stored as PathSecurity,
    // and the existing Security=1 is not overwritten.
    QTest::newRow("in the key") << "Path\r\nSecurity"
                                << "0"
                                << "PathSecurity"
                                << "0";
  }
  void oneLinePerValue() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, storedKey);
    QFETCH(QString, stored);
    // The same row runs against both files, each in its own fresh folder. The file name decides
    // which writer is called.
    for (const char* name : {"config.ini", "client.ini"}) {
      TestFolder folder;
      const QString file = folder.file(name);
      WriteRaw(file, "[Main]\r\nSecurity=1\r\n");
      if (QString(name) == "config.ini")
        WriteSetting(key, value);
      else
        WriteClientSetting(key, value);
      QVERIFY(!ReadRaw(file).contains('\0'));
      // Exactly three lines are expected: the two planted ones plus a single new line. Any split
      // of the value would show up as a fourth line.
      QCOMPARE(Lines(file), (QStringList{"[Main]", "Security=1", storedKey + "=" + stored}));
      QCOMPARE(ReadProfileString(file, "Main", storedKey), stored);
      QCOMPARE(ReadProfileString(file, "Main", "Security"), QString("1"));
    }
  }

  // A file that holds a password in clear text (the server login DBPassword,
  // the mail password older versions kept as Password) is its owner's alone,
  // and stays so; the other files keep the mode they have, so that
  // workstations sharing the program folder still read them. The login
  // passwords are salted hashes and leave the mode be.
  void passwordsKeepTheFilePrivate_data() {
    QTest::addColumn<QByteArray>("content");  // null: no file yet
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");  // null: the key is removed
    QTest::addColumn<int>("after");
    // When content is null no file is planted, so before is unused. Under umask 022 a new file is
    // expected as 0644, and as 0600 when it receives DBPassword.
    QTest::newRow("new file") << QByteArray() << 0 << "Path"
                              << "x" << 0644;
    QTest::newRow("new file with the server's password") << QByteArray() << 0 << "DBPassword"
                                                         << "секрет" << 0600;
    // A group-writable 0664 file stays 0664, which shows the writer does not reset the mode to the
    // umask default.
    QTest::newRow("file of a workstation group")
        << QByteArray("[Main]\nPath=a\n") << 0664 << "SortClients"
        << "1" << 0664;
    // A clear-text password already present makes the file 0600 even when an unrelated key is
    // written.
    QTest::newRow("server's password written by hand")
        << QByteArray("[Main]\r\nDBUser=shop\r\nDBPassword=секрет\r\n") << 0644 << "Path"
        << "localhost:/srv/bd.fdb" << 0600;
    QTest::newRow("mail password of an older version")
        << QByteArray("[Main]\nPassword=old\n") << 0644 << "SortClients"
        << "0" << 0600;
    // An empty DBPassword does not count as a password, and the mode stays 0644.
    QTest::newRow("empty password") << QByteArray("[Main]\nDBPassword=\n") << 0644 << "Path"
                                    << "x" << 0644;
    QTest::newRow("hashed login passwords")
        << QByteArray("[Main]\nUser=pbkdf2-sha256$1$a$b\nAdmin=pbkdf2-sha256$1$c$d\n") << 0644
        << "Security"
        << "1" << 0644;
    // Removing the only password leaves the mode at 0600: it is never widened again.
    QTest::newRow("private stays private after the password goes")
        << QByteArray("[Main]\nPassword=old\nPath=a\n") << 0600 << "Password" << QString() << 0600;
  }
  void passwordsKeepTheFilePrivate() {
    QFETCH(QByteArray, content);
    QFETCH(int, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TestFolder folder;
    const QString file = folder.file("config.ini");
    // Fixing the umask at 022 makes the new-file mode 0644 independent of the environment. It is
    // restored before the checks, because a failing QTEST returns from the test and would
    // otherwise leave the umask changed.
    const mode_t mask = umask(022);
    if (!content.isNull()) {
      WriteRaw(file, content);
      // chmod sets the exact starting mode, whatever the umask turned the created file into.
      QCOMPARE(chmod(QFile::encodeName(file).constData(), mode_t(before)), 0);
    }
    if (value.isNull())
      RemoveSetting(key);
    else
      WriteSetting(key, value);
    umask(mask);
    // QTEST compares against the row's "after" column, which is why that column is not fetched.
    QTEST(Mode(file), "after");
    // A removed key has nothing to read back, so the check is skipped for it.
    if (!value.isNull()) QCOMPARE(ReadSetting(key), value);
  }

  // A setting that does not fit on the disk is said so, and the file keeps
  // what it held.
  void fullDiskSaysSo() {
    SmallDisk disk(16);
    if (!disk.mounted) QSKIP("no small file system can be mounted here (needs root)");
    TestFolder folder;
    // Moving the program folder onto the small file system makes config.ini land there.
    SetProgramFolder(disk.dir.path());
    WriteSetting("Path", "/home/shop/bd.fdb");
    {
      // The rest of the disk taken.
      QFile filler(disk.file("filler"));
      QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
      const QByteArray block(4096, 'x');
      // Blocks are written until a write comes up short, which fills the file system. Unbuffered
      // writes reach the disk at once, and closing the scope closes the filler before the setting
      // is written.
      while (filler.write(block) == block.size()) {
      }
    }
    QString error;
    try {
      // 8192 copies of a two-byte UTF-8 letter come to 16384 bytes, more than the filled disk has
      // left.
      WriteSetting("Path", QString(8192, u'д'));
    } catch (const FileError& e) {
      error = e.text();
    }
    // The program folder is reset before any check, so a failing check does not leave later tests
    // writing to the small disk.
    SetProgramFolder(folder.path());
    QVERIFY2(error.startsWith("На диску недостатньо місця"), qPrintable(error));
    QVERIFY2(error.contains(disk.dir.path()), qPrintable(error));
    QFile config(disk.file("config.ini"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    // The file still holds only the earlier value, so the failed write neither truncated the file
    // nor left part of the new value in it.
    QCOMPARE(config.readAll(), QByteArray("[Main]\nPath=/home/shop/bd.fdb\n"));
  }

  void removeDropsOnlyThatKeyOfThatSection() {
    TestFolder folder;
    // Both case variants of Password under [Main] must go, while the Password under [Mail] stays.
    WriteRaw(folder.file("config.ini"),
             "[Mail]\r\nPassword=keep\r\n[Main]\r\npassword=a\r\nPath=p\r\nPassword=b\r\n");
    RemoveSetting("Password");
    QCOMPARE(ReadRaw(folder.file("config.ini")),
             QByteArray("[Mail]\r\nPassword=keep\r\n[Main]\r\nPath=p\r\n"));
    RemoveSetting("Absent");  // nothing to do, nothing written
    QCOMPARE(ReadSetting("Path"), QString("p"));
    // Removing a key when no file exists must not create one.
    QFile::remove(folder.file("config.ini"));
    RemoveSetting("Password");
    QVERIFY(!QFile::exists(folder.file("config.ini")));
  }

  // A file read as windows-1251 is rewritten wholly in UTF-8 on the next write, and its old value
  // is kept.
  void windows1251FileRewrittenAsUtf8() {
    TestFolder folder;
    WriteRaw(folder.file("config.ini"), "[Main]\nUser=" + EncodeCp1251("Олена") + "\n");
    WriteSetting("Admin", "Євген");
    QCOMPARE(ReadRaw(folder.file("config.ini")),
             QString("[Main]\nUser=Олена\nAdmin=Євген\n").toUtf8());
    QCOMPARE(ReadSetting("User"), QString("Олена"));
  }

  // The client file is separate: config.ini's Path stays empty after client.ini is written.
  void clientFileIsSeparate() {
    TestFolder folder;
    WriteClientSetting("Path", "SHOP:/srv/Motriq5.fdb");
    QCOMPARE(ReadClientSetting("Path"), QString("SHOP:/srv/Motriq5.fdb"));
    QCOMPARE(ReadSetting("Path"), QString());
    QVERIFY(QFile::exists(folder.file("client.ini")));
  }

  // Joining with the root folder gives "/config.ini", with no doubled slash.
  void programInRootFolder() {
    SetProgramFolder("/");
    QCOMPARE(ProgramFile("config.ini"), QString("/config.ini"));
    SetProgramFolder("/opt/orvela");
    QCOMPARE(ProgramFile("client.ini"), QString("/opt/orvela/client.ini"));
    // The program folder is cleared so that later tests are not given these folders.
    SetProgramFolder(QString());
  }

  void computerName() { QVERIFY(!LocalComputerName().isEmpty()); }

  // A config.ini made by hand for Server or Client mode still logs in.
  void databaseLogin_data() {
    // Absent or empty DBUser and DBPassword fall back to sysdba and a fixed default password.
    // Given values are returned as written, including Cyrillic ones.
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
