// A restore that is killed at any point leaves a whole database under the
// database's name, and the next start puts right what it left; an archive of
// a damaged database is refused unless the user insists; a full disk is said
// as such. Real embedded databases, real files, a real killed process.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "app/Archive.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/DbService.h"
#include "app/FaultPoints.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "service/DatabaseCommands.h"
#include "service/InterruptedWork.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 8), QTime(14, 30, 5));

QStringList Clients(DataModule& db) {
  QStringList names;
  for (const QStringList& row : Rows(db.IBQuery1, "select CLIENT from CLIENTS order by CLIENT"))
    names << row[0];
  return names;
}

// A database file holding the one client `client` (and `orders` orders).
void MakeDatabase(const QString& file, const QString& client, int orders = 0) {
  QFile::remove(file);
  DecompressFile(TemplateArchive(), file);
  DataModule db;
  OpenEmbedded(db.IBDatabase1, file);
  Execute(db, "insert into CLIENTS (CLIENT) values (:C)", {client});
  if (orders > 0)
    db.IBScript1.Run(
        QString("set term ^ ;\n"
                "execute block as declare i integer = 0; begin "
                "while (i < %1) do begin "
                "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, EDOPLATI, ZDATE, ZSOSTJANIE, "
                "NUMZAKAZ, ZCODE, ZNAMES, PSUMMA, DOLG) values ('Клієнт ' || :i, 'Борг', "
                "'Грн.', '2026-12-01', 'Прийняте', :i + 1, 'K' || :i, 'Фільтр', 10, 0); "
                "i = i + 1; end end^")
            .arg(orders));
  db.IBDatabase1.Close();
}

QStringList ClientsOf(const QString& file) {
  DataModule db;
  OpenEmbedded(db.IBDatabase1, file);
  const QStringList names = Clients(db);
  db.IBTransaction1.Commit();
  db.IBDatabase1.Close();
  return names;
}

void MakeArchive(const QString& target, const QString& client) {
  const QString file = target + ".fdb";
  MakeDatabase(file, client);
  CompressFile(file, target);
  QFile::remove(file);
}

// The id of a table, for finding its pages in the file.
int RelationId(const QString& file, const QString& table) {
  DataModule db;
  OpenEmbedded(db.IBDatabase1, file);
  const QList<QStringList> rows =
      Rows(db.IBQuery1, "select RDB$RELATION_ID from RDB$RELATIONS where RDB$RELATION_NAME = :T",
           {table});
  db.IBTransaction1.Commit();
  db.IBDatabase1.Close();
  return rows.isEmpty() ? -1 : rows[0][0].toInt();
}

enum class Damage { PageTrashed, RecordsScrawled };

// Damages the first data page of `table` in the file, as a failing disk
// would: the whole page after its header, or the start of every record.
void DamageTable(const QString& file, const QString& table, Damage damage) {
  const int relation = RelationId(file, table);
  QVERIFY(relation > 0);
  QFile f(file);
  QVERIFY(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  const int pageSize = quint8(bytes[16]) | quint8(bytes[17]) << 8;
  bool found = false;
  for (qsizetype at = 0; at + pageSize <= bytes.size() && !found; at += pageSize) {
    const auto word = [&](qsizetype i) {
      return int(quint8(bytes[at + i]) | quint8(bytes[at + i + 1]) << 8);
    };
    if (quint8(bytes[at]) != 5 || word(20) != relation) continue;  // a data page of the table
    found = true;
    if (damage == Damage::PageTrashed) {
      for (qsizetype i = 24; i < pageSize; ++i) bytes[at + i] = char((i * 7919) & 0xFF);
    } else {
      for (int r = 0; r < word(22); ++r) {
        const int offset = word(24 + 4 * r), length = word(26 + 4 * r);
        for (int i = 0; i < std::min(length, 20); ++i) bytes[at + offset + i] = char(0xAB);
      }
    }
  }
  QVERIFY(found);
  f.seek(0);
  f.write(bytes);
}

// A working folder with bd.fdb as the program opens it.
struct Shop {
  TestFolder folder;
  QString file = folder.file("bd.fdb");
  std::unique_ptr<DataModule> db;
  explicit Shop(const QString& client = "Поточний") {
    QDir(folder.path()).mkdir("Archive");
    MakeDatabase(file, client);
    WriteSetting("Path", file);
    fake::SetNow(kNow);
  }
  DataModule& Open() {
    db = std::make_unique<DataModule>();
    OpenEmbedded(db->IBDatabase1, file);
    SetDataModule(db.get());
    return *db;
  }
  ~Shop() {
    SetDataModule(nullptr);
    db.reset();
  }
};

QStringList ShownTexts() {
  QStringList texts;
  for (const fake::ShownMessage& m : fake::TakeMessages()) texts << m.text;
  return texts;
}

// The child process: replaces the working folder's database from `archive`
// and is killed at `point` (ends with 137 there; 0 when it got through).
int RunKilledRestore(const QString& folder, const QString& archive, const QString& point) {
  QDir::setCurrent(folder);
  SetProgramFolder(folder);
  fake::Install();
  int rc = 0;
  {
    DataModule db;
    SetDataModule(&db);
    OpenEmbedded(db.IBDatabase1, QDir(folder).filePath("bd.fdb"));
    faults::Set(point.toUtf8().constData(), [] { faults::EndProcessNow(); });
    try {
      dbservice::ReplaceDatabase(db, archive, kNow, dbservice::RunDirectly);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  return rc;
}

}  // namespace

class RestoreSafetyTest : public QObject {
  Q_OBJECT
 private slots:
  // Killed anywhere between the unpacked archive and the end, the restore
  // leaves the old or the new database, whole, under the database's name;
  // the next start removes what it left and asks before dropping the
  // replaced database's file.
  void killedRestoreLeavesAWholeDatabase_data() {
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("client");  // in bd.fdb after the kill
    QTest::addColumn<bool>("newLeft");    // bd.fdb.new left behind
    QTest::addColumn<bool>("oldAsked");   // the replaced database's file to decide on
    QTest::newRow("safety archive made") << "restore:archived"
                                         << "Поточний" << true << false;
    QTest::newRow("old file linked") << "restore:linked"
                                     << "Поточний" << true << false;
    QTest::newRow("swapped") << "restore:swapped"
                             << "З архіву" << false << true;
  }
  void killedRestoreLeavesAWholeDatabase() {
    QFETCH(QString, point);
    QFETCH(QString, client);
    QFETCH(bool, newLeft);
    QFETCH(bool, oldAsked);
    Shop shop;
    MakeArchive(shop.folder.file("Archive/01.12.2026.zip"), "З архіву");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--killed-restore", shop.folder.path(), shop.folder.file("Archive/01.12.2026.zip"),
                 point});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 137);

    QCOMPARE(ClientsOf(shop.file), QStringList{client});
    QCOMPARE(QFile::exists(shop.file + ".new"), newLeft);
    QVERIFY(QFile::exists(dbservice::SafetyArchive(kNow)));

    // The next start: leftovers of the unpacked archive go (and are told);
    // the replaced database's own file is kept unless the user says so.
    fake::QueueAnswer(MsgNo);
    CheckBeforeConnecting();
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), int(newLeft) + int(oldAsked));
    if (newLeft) QVERIFY(shown[0].text.contains("bd.fdb.new"));
    if (oldAsked) {
      QVERIFY(shown.last().text.contains("bd.fdb.old"));
      QCOMPARE(shown.last().defaultButton, int(MsgNo));
      QCOMPARE(ClientsOf(shop.file + ".old"), QStringList{"Поточний"});
      fake::QueueAnswer(MsgYes);
      CheckBeforeConnecting();
      QCOMPARE(fake::TakeMessages().size(), 1);
    }
    QVERIFY(!QFile::exists(shop.file + ".new"));
    QVERIFY(!QFile::exists(shop.file + ".old"));
    QCOMPARE(ClientsOf(shop.file), QStringList{client});
    CheckBeforeConnecting();
    QCOMPARE(ShownTexts(), QStringList());
  }

  // A restore that completes leaves nothing beside the database.
  void completedRestoreLeavesNothingBeside() {
    Shop shop;
    MakeArchive(shop.folder.file("Archive/01.12.2026.zip"), "З архіву");
    DataModule& db = shop.Open();
    dbservice::ReplaceDatabase(db, shop.folder.file("Archive/01.12.2026.zip"), kNow,
                               dbservice::RunDirectly);
    QCOMPARE(Clients(db), QStringList{"З архіву"});
    const QStringList beside =
        QDir(shop.folder.path()).entryList({"bd.fdb*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(beside, QStringList{"bd.fdb"});
  }

  // No database file, but whole databases beside it (an interrupted restore
  // of an older version): never silently replaced by an empty database.
  void missingDatabaseWithLeftovers() {
    Shop shop("Старий");
    QVERIFY(QFile::rename(shop.file, shop.file + ".old"));
    MakeDatabase(shop.file + ".new", "Новий");
    QFile::copy(TemplateArchive(), shop.folder.file("backup.zip"));

    // Both offers declined, and no new empty database either.
    fake::QueueAnswer(MsgNo);
    fake::QueueAnswer(MsgNo);
    CheckBeforeConnecting();
    QCOMPARE(fake::TakeMessages().size(), 2);
    DataModule program;
    SetDataModule(&program);
    // Connecting asks as the journal and the login window ask.
    fake::QueueAnswer(MsgNo);
    QString error;
    DatabaseOpening opening{AskWarning};
    QVERIFY(!ConnectDatabase(&error, &opening));
    QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains("bd.fdb.old"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[0].defaultButton, int(MsgNo));
    QVERIFY(opening.made.isEmpty());
    QVERIFY(!QFile::exists(shop.file));
    QVERIFY(error.contains("bd.fdb"));

    // The offer taken: the database the shop worked on last is back; the
    // unpacked archive beside it goes.
    fake::QueueAnswer(MsgYes);
    CheckBeforeConnecting();
    shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 3);  // the offer, its result, the removed leftover
    QVERIFY(ConnectDatabase(&error));
    QCOMPARE(Clients(program), QStringList{"Старий"});
    QVERIFY(!QFile::exists(shop.file + ".new"));
    program.IBDatabase1.Close();
    SetDataModule(nullptr);
  }

  // The same missing database with nothing beside it is made anew at once,
  // as before; asked only when leftovers exist.
  void missingDatabaseAloneIsMadeFromTheTemplate() {
    TestFolder folder;
    QFile::copy(TemplateArchive(), folder.file("backup.zip"));
    WriteSetting("Path", folder.file("bd.fdb"));
    DataModule program;
    SetDataModule(&program);
    CheckBeforeConnecting();
    QString error;
    DatabaseOpening opening{AskWarning};
    QVERIFY2(ConnectDatabase(&error, &opening), qPrintable(error));
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY2(opening.made.contains(folder.file("bd.fdb")), qPrintable(opening.made));
    program.IBDatabase1.Close();
    SetDataModule(nullptr);
  }

  // An intact archive of a damaged database is refused before anything is
  // touched; the user may still insist, warned.
  void damagedArchiveIsRefused_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("insist");
    QTest::newRow("page of order heads trashed") << int(Damage::PageTrashed) << false;
    QTest::newRow("records scrawled, refused") << int(Damage::RecordsScrawled) << false;
    QTest::newRow("records scrawled, restored on insisting")
        << int(Damage::RecordsScrawled) << true;
  }
  void damagedArchiveIsRefused() {
    QFETCH(int, damage);
    QFETCH(bool, insist);
    Shop shop;
    const QString damaged = shop.folder.file("damaged.fdb");
    MakeDatabase(damaged, "Пошкоджений", 300);
    DamageTable(damaged, "ZAKAZHEAD", Damage(damage));
    CompressFile(damaged, shop.folder.file("Archive/02.12.2026.zip"));
    QFile::remove(damaged);
    DataModule& db = shop.Open();

    try {
      dbservice::ReplaceDatabase(db, shop.folder.file("Archive/02.12.2026.zip"), kNow,
                                 dbservice::RunDirectly);
      QFAIL("a damaged database was put in place");
    } catch (const dbservice::DamagedDatabaseError& e) {
      QVERIFY(!e.report().isEmpty());
      QVERIFY(e.text().contains("пошкоджена"));
    }
    QVERIFY(db.IBDatabase1.Connected());
    QCOMPARE(Clients(db), QStringList{"Поточний"});
    QVERIFY(!QFile::exists(shop.file + ".new"));
    QVERIFY(!QFile::exists(dbservice::SafetyArchive(kNow)));

    // The command asks, No the default.
    bool ended = false;
    DatabaseCommands commands(nullptr);
    commands.SetEndProgram([&] { ended = true; });
    fake::QueueAnswer(insist ? MsgYes : MsgNo);
    QCOMPARE(commands.RestoreFrom("02.12.2026.zip"), insist);
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains("пошкоджена"));
    QCOMPARE(shown[0].defaultButton, int(MsgNo));
    QCOMPARE(shown[0].icon, MsgIcon::Warning);
    if (insist) {
      // Replaced, the current one archived first; the damaged table is not
      // read here (a damaged page can stop the engine of this process).
      QCOMPARE(Clients(db), QStringList{"Пошкоджений"});
      QVERIFY(QFile::exists(dbservice::SafetyArchive(kNow)));
    } else {
      QCOMPARE(Clients(db), QStringList{"Поточний"});
    }
  }

  // A full disk says so, with the folder and the space needed, and leaves
  // the database and the archives as they were.
  void fullDisk() {
    SmallDisk disk(256);
    if (!disk.mounted) QSKIP("no small file system can be mounted here (needs root)");
    Shop shop;
    DataModule& db = shop.Open();
    // Orders whose text does not compress away.
    db.IBScript1.Run(
        "set term ^ ;\n"
        "execute block as declare i integer = 0; begin while (i < 6000) do begin "
        "insert into ZAKAZLIST (CLIENT, ZDATE, NUMZAKAZ, ZCODE, PRIMECHANIE) values "
        "('К', '2026-12-01', :i, uuid_to_char(gen_uuid()), uuid_to_char(gen_uuid()) || "
        "uuid_to_char(gen_uuid())); i = i + 1; end end^");
    const QString target = disk.file("08.12.2026.zip");
    try {
      dbservice::ArchiveDatabase(db, target, dbservice::RunDirectly);
      QFAIL("the archive fitted on a full disk");
    } catch (const FileError& e) {
      QVERIFY2(e.text().startsWith("На диску недостатньо місця"), qPrintable(e.text()));
      QVERIFY2(e.text().contains(QDir::toNativeSeparators(disk.dir.path())), qPrintable(e.text()));
      QVERIFY2(e.text().contains("Потрібно"), qPrintable(e.text()));
      qInfo("%s", qPrintable(e.text()));
    }
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(db.IBDatabase1.Connected());
  }

  // A restore whose database does not fit beside the current one is refused
  // before anything is unpacked.
  void fullDiskBeforeRestore() {
    SmallDisk disk(6 * 1024);
    if (!disk.mounted) QSKIP("no small file system can be mounted here (needs root)");
    TestFolder folder;
    const QString file = disk.file("bd.fdb");
    MakeDatabase(file, "Поточний");
    MakeArchive(folder.file("01.12.2026.zip"), "З архіву");
    DataModule db;
    SetDataModule(&db);
    OpenEmbedded(db.IBDatabase1, file);
    try {
      dbservice::ReplaceDatabase(db, folder.file("01.12.2026.zip"), kNow, dbservice::RunDirectly);
      QFAIL("a restore went ahead without room");
    } catch (const FileError& e) {
      QVERIFY2(e.text().startsWith("На диску недостатньо місця"), qPrintable(e.text()));
      QVERIFY2(e.text().contains(QDir::toNativeSeparators(disk.dir.path())), qPrintable(e.text()));
    }
    QCOMPARE(Clients(db), QStringList{"Поточний"});
    QCOMPARE(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bd.fdb"});
    db.IBDatabase1.Close();
    SetDataModule(nullptr);
  }
};

int main(int argc, char** argv) {
  if (argc == 5 && qstrcmp(argv[1], "--killed-restore") == 0) {
    QCoreApplication app(argc, argv);
    return RunKilledRestore(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]));
  }
  int rc = 0;
  {
    QApplication app(argc, argv);
    RestoreSafetyTest tc;
    rc = QTest::qExec(&tc, argc, argv);
  }
  ShutdownDatabaseEngine();
  return rc;
}

#include "test_restore_safety.moc"
