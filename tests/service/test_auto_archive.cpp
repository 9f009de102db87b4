// The day's automatic archive on a real embedded database and real files:
// once a day, not when switched off, the old dated archives thinned out, the
// copy in the second folder, and failures said once.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "app/Archive.h"
#include "app/DailyArchive.h"
#include "app/Database.h"
#include "app/DbService.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "service/AutoArchive.h"
#include "service/DatabaseCommands.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

const QDateTime kMorning(QDate(2026, 12, 8), QTime(8, 55, 0));

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Touch(const QString& file) {
  QFile f(file);
  QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(file));
  f.write("x");
}

QStringList Clients(DataModule& db) {
  QStringList names;
  for (const QStringList& row : Rows(db.IBQuery1, "select CLIENT from CLIENTS order by CLIENT"))
    names << row[0];
  return names;
}

// The clients of the database packed in `archive`.
QStringList ClientsInArchive(const QString& archive) {
  const QString file = QDir::temp().filePath(
      QString("orvela-auto-check-%1.fdb").arg(QCoreApplication::applicationPid()));
  QFile::remove(file);
  DecompressFile(archive, file);
  QStringList names;
  {
    DataModule check;
    OpenEmbedded(check.IBDatabase1, file);
    names = Clients(check);
    check.IBTransaction1.Commit();
    check.IBDatabase1.Close();
  }
  QFile::remove(file);
  return names;
}

// A shop on bd.fdb of a test folder, its journal's status bar, and the
// program's start on a given day.
struct Shop {
  TestFolder folder;
  TestDatabase database{folder.path()};
  QMainWindow journal;
  Shop() {
    WriteSetting("Path", database.path());
    Execute(database.db(), "insert into CLIENTS (CLIENT) values ('Щоденний Клієнт')");
    fake::SetNow(kMorning);
  }
  QString archive(const QDate& day) const { return dbservice::DatedArchive(day); }
  // A start of the program on `day`: true when it archived; waits until the
  // work is over.
  bool Start(const QDate& day) {
    fake::SetNow(QDateTime(day, QTime(9, 0)));
    AutoArchive daily(journal.statusBar());
    QSignalSpy finished(&daily, &AutoArchive::Finished);
    if (!daily.StartIfDue()) return false;
    auto* line = journal.statusBar()->findChild<QLabel*>("AutoArchiveStatus");
    if (!line || !line->text().startsWith("Автоматична архівація бази даних")) return false;
    // The user's own link goes on working meanwhile.
    if (!database.db().IBDatabase1.Connected()) return false;
    Clients(database.db());
    if (!finished.wait(60000)) return false;
    return !daily.Running();
  }
};

}  // namespace

class AutoArchiveTest : public QObject {
  Q_OBJECT
 private slots:
  // A start makes the day's archive once; a second start that day makes none;
  // the next day's start makes that day's.
  void onceADay_data() {
    QTest::addColumn<QString>("setting");  // AutoArchive in config.ini
    QTest::addColumn<bool>("made");
    QTest::newRow("new installation") << "(none)" << true;
    QTest::newRow("switched on") << "1" << true;
    QTest::newRow("switched off") << "0" << false;
  }
  void onceADay() {
    QFETCH(QString, setting);
    QFETCH(bool, made);
    Shop shop;
    if (setting != "(none)") WriteSetting("AutoArchive", setting);
    const QDate today = kMorning.date();

    QCOMPARE(shop.Start(today), made);
    QCOMPARE(QFile::exists(shop.archive(today)), made);
    QVERIFY(fake::TakeMessages().isEmpty());
    if (!made) {
      QVERIFY(!shop.Start(today.addDays(1)));
      QVERIFY(!QDir(shop.folder.file("Archive")).exists() ||
              QDir(shop.folder.file("Archive")).entryList(QDir::Files).isEmpty());
      return;
    }
    QCOMPARE(ClientsInArchive(shop.archive(today)), QStringList{"Щоденний Клієнт"});
    // Nothing of the backup lock is left: the database takes changes, and
    // they are in the file itself, not in a difference file beside it.
    QVERIFY(!QFile::exists(shop.database.path() + ".delta"));
    Execute(shop.database.db(), "insert into CLIENTS (CLIENT) values ('Пізніший')");
    const QByteArray first = ReadAll(shop.archive(today));

    QVERIFY(!shop.Start(today));
    QCOMPARE(ReadAll(shop.archive(today)), first);

    QVERIFY(shop.Start(today.addDays(1)));
    QCOMPARE(ClientsInArchive(shop.archive(today.addDays(1))),
             (QStringList{"Пізніший", "Щоденний Клієнт"}));
    QCOMPARE(ReadAll(shop.archive(today)), first);
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  // "Архівація" made today's archive already: the day needs no other.
  void manualArchiveCountsForTheDay() {
    Shop shop;
    DatabaseCommands commands(nullptr);
    commands.Archive();
    fake::TakeMessages();
    const QDate today = kMorning.date();
    QVERIFY(QFile::exists(shop.archive(today)));
    QVERIFY(shop.database.db().IBDatabase1.Connected());
    QVERIFY(!shop.Start(today));
  }

  // While it runs, the database commands wait for it.
  void commandsWaitWhileRunning() {
    Shop shop;
    AutoArchive daily(shop.journal.statusBar());
    DatabaseCommands commands(nullptr);
    commands.SetArchiveRunning([&daily] { return daily.Running(); });
    QSignalSpy finished(&daily, &AutoArchive::Finished);
    QVERIFY(daily.StartIfDue());
    commands.Archive();
    const QStringList shown = ShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains("триває автоматична архівація"), qPrintable(shown[0]));
    QVERIFY(finished.wait(60000));
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  // After the archive, older dated archives go as retention says; the
  // archives kept before a restore and the user's own files stay.
  void thinsOutOldArchives() {
    Shop shop;
    QDir().mkpath(shop.folder.file("Archive"));
    // With today's, the last 14 days are 25.11 to 08.12.
    QStringList kept{"31.10.2026.zip", "01.01.2020 10.00.00 (перед заміною).zip",
                     "мій архів.zip"};
    QStringList removed{"15.10.2026.zip", "31.12.2024.zip", "05.03.2019.zip"};
    for (QDate day(2026, 11, 10); day < kMorning.date(); day = day.addDays(1))
      (day.day() >= 25 || day.month() == 12 ? kept : removed)
          << day.toString("dd.MM.yyyy") + ".zip";
    for (const QString& name : kept + removed) Touch(shop.folder.file("Archive/" + name));
    QVERIFY(shop.Start(kMorning.date()));
    QStringList left = QDir(shop.folder.file("Archive")).entryList(QDir::Files);
    QStringList expected = kept;
    expected << "08.12.2026.zip";
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
  }

  // The second folder receives the same archive; a copy that fails keeps the
  // main archive, is said once in a box naming the folder, and the day counts
  // as done.
  void secondFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("copied") << "copied";
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("a file, not a folder") << "file";
    QTest::newRow("disk full") << "full";
  }
  void secondFolder() {
    QFETCH(QString, kind);
    Shop shop;
    std::unique_ptr<SmallDisk> disk;
    QString folder = shop.folder.file("флешка");
    if (kind == "copied") QVERIFY(QDir().mkpath(folder));
    if (kind == "file") Touch(folder);
    if (kind == "full") {
      disk = std::make_unique<SmallDisk>(16);
      if (!disk->mounted) QSKIP("no small disk can be mounted here");
      folder = disk->dir.path();
    }
    WriteSetting("ArchiveCopyFolder", folder);
    const QDate today = kMorning.date();
    QVERIFY(shop.Start(today));
    const QString name = QFileInfo(shop.archive(today)).fileName();
    QVERIFY(QFile::exists(shop.archive(today)));
    QCOMPARE(ClientsInArchive(shop.archive(today)), QStringList{"Щоденний Клієнт"});
    const auto shown = fake::TakeMessages();
    if (kind == "copied") {
      QVERIFY(shown.isEmpty());
      QCOMPARE(ReadAll(QDir(folder).filePath(name)), ReadAll(shop.archive(today)));
      return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QCOMPARE(shown[0].caption, QString("Автоматична архівація"));
    QVERIFY2(shown[0].text.contains("скопіювати його в теку " + folder), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(shop.archive(today)), qPrintable(shown[0].text));
    if (kind == "full") QVERIFY2(shown[0].text.contains("недостатньо місця"), qPrintable(shown[0].text));
    // Nothing half-written is left in the folder.
    if (kind != "file") QVERIFY(!QDir(folder).exists() || QDir(folder).entryList(QDir::Files).isEmpty());
    QVERIFY(!shop.Start(today));
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  // An archive that cannot be written is said once, names where, and the
  // next start tries again.
  void failedArchiveTriesAgain() {
    Shop shop;
    Touch(shop.folder.file("Archive"));  // a file where the folder belongs
    const QDate today = kMorning.date();
    QVERIFY(shop.Start(today));
    QVERIFY(!QFile::exists(shop.archive(today)));
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QVERIFY2(shown[0].text.startsWith("Не вдалося зробити щоденний архів бази даних\n" +
                                      shop.archive(today)),
             qPrintable(shown[0].text));
    QVERIFY(shop.database.db().IBDatabase1.Connected());
    QVERIFY(!QFile::exists(shop.database.path() + ".delta"));

    QVERIFY(QFile::remove(shop.folder.file("Archive")));
    QVERIFY(shop.Start(today.addDays(1)));
    QVERIFY(QFile::exists(shop.archive(today.addDays(1))));
    QVERIFY(fake::TakeMessages().isEmpty());
  }
};

ORVELA_TEST_MAIN(AutoArchiveTest)
#include "test_auto_archive.moc"
