// Archives of the live database, restore, new database and the restore
// window, on real embedded databases and real archive files.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/Archive.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/DbService.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "service/DatabaseCommands.h"
#include "service/RestoreWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Fixed clock for every test here: with it, DatedArchive(kNow.date()) names "08.12.2026.zip" and
// SafetyArchive(kNow) names "08.12.2026 14.30.05 (перед заміною).zip", so expected file names can
// be written out literally.
const QDateTime kNow(QDate(2026, 12, 8), QTime(14, 30, 5));

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; callers that care check existence separately.
QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY here only returns from this helper on failure; the failure is still recorded against the
// running test.
void WriteAll(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList Clients(DataModule& db) {
  QStringList names;
  // Ordered by CLIENT so that list comparisons do not depend on insertion or storage order.
  for (const QStringList& row : Rows(db.IBQuery1, "select CLIENT from CLIENTS order by CLIENT"))
    names << row[0];
  return names;
}

void AddClient(DataModule& db, const QString& name) {
  Execute(db, "insert into CLIENTS (CLIENT) values (:C)", {name});
}

// The clients of the database packed in `archive`.
QStringList ClientsInArchive(const QString& archive) {
  // The process id keeps parallel test runs from sharing one scratch file; removing it first
  // clears one left by an aborted run before decompressing over it.
  const QString file =
      QDir::temp().filePath(QString("orvela-check-%1.fdb").arg(QCoreApplication::applicationPid()));
  QFile::remove(file);
  DecompressFile(archive, file);
  QStringList names;
  {
    // The scope ends the DataModule before the file is removed; the commit and close release the
    // embedded database's hold on the file.
    DataModule check;
    OpenEmbedded(check.IBDatabase1, file);
    names = Clients(check);
    check.IBTransaction1.Commit();
    check.IBDatabase1.Close();
  }
  QFile::remove(file);
  return names;
}

// A database in bd.fdb of a test folder, opened as the program opens it.
struct Shop {
  // Declared before database, so the folder exists when database is built from folder.path();
  // member order is initialisation order.
  TestFolder folder;
  TestDatabase database{folder.path()};
  Shop() {
    QDir(folder.path()).mkdir("Archive");
    // Archives are expected under this folder's Archive subfolder: archiveCommand reads the menu's
    // archive back from shop.archive("08.12.2026.zip").
    WriteSetting("Path", database.path());
    fake::SetNow(kNow);
  }
  DataModule& db() { return database.db(); }
  QString archive(const QString& name) const { return folder.file("Archive/" + name); }
};

// An archive of a database holding the one client `client`.
void MakeArchive(const QString& target, const QString& client) {
  // The database is unpacked from the template next to the target, changed, closed so the file is
  // complete on disk, packed over the target, and the scratch copy removed.
  const QString file = target + ".fdb";
  DecompressFile(TemplateArchive(), file);
  {
    DataModule other;
    OpenEmbedded(other.IBDatabase1, file);
    AddClient(other, client);
    other.IBDatabase1.Close();
  }
  CompressFile(file, target);
  QFile::remove(file);
}

}  // namespace

class DbServiceTest : public QObject {
  Q_OBJECT
 private slots:
  // Only a connection that names this computer yields a file path; a remote host, the URL form or
  // an empty string yields "", meaning no local file to archive.
  void localDatabaseFile_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("file");
    QTest::newRow("embedded") << "/srv/shop/bd.fdb"
                              << "/srv/shop/bd.fdb";
    QTest::newRow("localhost") << "localhost:/srv/shop/bd.fdb"
                               << "/srv/shop/bd.fdb";
    // The "/3051" port part after the host is dropped along with the host, leaving just the path
    // after the colon.
    QTest::newRow("loopback, port") << "127.0.0.1/3051:/srv/bd.fdb"
                                    << "/srv/bd.fdb";
    QTest::newRow("this computer") << LocalComputerName() + ":/srv/bd.fdb"
                                   << "/srv/bd.fdb";
    QTest::newRow("another computer") << "faraway-server:/srv/bd.fdb"
                                      << "";
    QTest::newRow("url form") << "inet://faraway/srv/bd.fdb"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
  }
  void localDatabaseFile() {
    QFETCH(QString, connection);
    QFETCH(QString, file);
    QCOMPARE(dbservice::LocalDatabaseFile(connection), file);
  }

  void archiveNamesAndList() {
    TestFolder folder;
    QDir(folder.path()).mkdir("Archive");
    // Dated names use day.month.year; the safety name adds the time with dots and the marker in
    // brackets, so it cannot collide with a day's archive.
    QCOMPARE(QFileInfo(dbservice::DatedArchive({2026, 12, 8})).fileName(),
             QString("08.12.2026.zip"));
    QCOMPARE(QFileInfo(dbservice::SafetyArchive(kNow)).fileName(),
             QString("08.12.2026 14.30.05 (перед заміною).zip"));
    // notes.txt and x.ZIP are the decoys: only lower-case ".zip" files are expected in the list.
    for (const char* name : {"08.12.2026.zip", "08.12.2026-copy.zip", "01.02.2025.zip", "notes.txt",
                             "x.ZIP", "мій архів.zip", "15.01.2026.zip"})
      WriteAll(folder.file(QString("Archive/") + name), "x");
    // The order follows the date in the name, not the text: plain sorting would put
    // "08.12.2026.zip" before "15.01.2026.zip", but 2026-01-15 comes first. Names without a date
    // come last.
    QCOMPARE(dbservice::ListArchives(folder.file("Archive")),
             (QStringList{"01.02.2025.zip", "15.01.2026.zip", "08.12.2026.zip",
                          "08.12.2026-copy.zip", "мій архів.zip"}));
    // The caption is the file name without ".zip", including for undated names.
    QCOMPARE(dbservice::ArchiveCaption("08.12.2026.zip"), QString("08.12.2026"));
    QCOMPARE(dbservice::ArchiveCaption("08.12.2026-copy.zip"), QString("08.12.2026-copy"));
  }

  // Archive, change, restore: the archived state comes back, the replaced one
  // is kept as a safety archive, the link is open and nothing is left beside.
  void archiveAndRestoreRoundTrip() {
    Shop shop;
    AddClient(shop.db(), "Архівний Клієнт");
    const QString archive = dbservice::DatedArchive(kNow.date());
    // RunDirectly runs the work on the calling thread, so the archive exists once the call
    // returns.
    dbservice::ArchiveDatabase(shop.db(), archive, dbservice::RunDirectly);
    QVERIFY(shop.db().IBDatabase1.Connected());
    QCOMPARE(ClientsInArchive(archive), QStringList{"Архівний Клієнт"});

    Execute(shop.db(), "delete from CLIENTS");
    AddClient(shop.db(), "Пізніший Клієнт");
    // ReplaceDatabase returns the path of the archive it made of the replaced database; here that
    // is the state with only "Пізніший Клієнт".
    const QString safety =
        dbservice::ReplaceDatabase(shop.db(), archive, kNow, dbservice::RunDirectly);
    QVERIFY(shop.db().IBDatabase1.Connected());
    QCOMPARE(Clients(shop.db()), QStringList{"Архівний Клієнт"});
    QCOMPARE(safety, dbservice::SafetyArchive(kNow));
    QCOMPARE(ClientsInArchive(safety), QStringList{"Пізніший Клієнт"});
    // The ".new" and ".old" files beside bd.fdb are the names checked for leftovers of the swap.
    QVERIFY(!QFile::exists(shop.database.path() + ".new"));
    QVERIFY(!QFile::exists(shop.database.path() + ".old"));
  }

  // A damaged archive, or one that holds no database of ours, changes nothing:
  // bd.fdb keeps every byte and the link is open again.
  void badArchiveLeavesDatabaseUntouched_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("corrupt") << "corrupt";
    QTest::newRow("not a database") << "text";
    QTest::newRow("missing") << "missing";
  }
  void badArchiveLeavesDatabaseUntouched() {
    QFETCH(QString, kind);
    Shop shop;
    AddClient(shop.db(), "Петро");
    const QString archive = shop.archive("01.12.2026.zip");
    dbservice::ArchiveDatabase(shop.db(), archive, dbservice::RunDirectly);
    // The archive is read before being damaged so that "truncated" keeps the first half and
    // "corrupt" flips bits in bytes 200 to 399 of a real archive.
    QByteArray bytes = ReadAll(archive);
    if (kind == "truncated") bytes.truncate(bytes.size() / 2);
    if (kind == "corrupt")
      for (int i = 200; i < 400; ++i) bytes[i] = char(bytes[i] ^ 0x5A);
    if (kind == "text") {
      // A well-formed archive whose content is plain text, so unpacking succeeds and only the
      // database check can fail.
      WriteAll(shop.folder.file("notes.txt"), QByteArray(100000, 'a'));
      CompressFile(shop.folder.file("notes.txt"), archive);
    } else if (kind == "missing") {
      QFile::remove(archive);
    } else {
      WriteAll(archive, bytes);
    }

    // The file as it stands while the program is connected and idle.
    shop.db().IBTransaction1.Commit();
    const QByteArray before = ReadAll(shop.database.path());
    // Through the command, as the restore window runs it.
    DatabaseCommands commands(nullptr);
    bool ended = false;
    // The hook stands in for ending the program, which a successful restore does; it must not fire
    // here.
    commands.SetEndProgram([&] { ended = true; });
    QVERIFY(!commands.RestoreFrom("01.12.2026.zip"));
    QVERIFY(!ended);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QString("Помилка"));
    // No busy cursor may be left set after the failure path.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(ReadAll(shop.database.path()) == before);
    QVERIFY(shop.db().IBDatabase1.Connected());
    QCOMPARE(Clients(shop.db()), QStringList{"Петро"});
    QVERIFY(!QFile::exists(shop.database.path() + ".new"));
    // A failing restore makes no safety archive: the folder holds only the damaged archive, or
    // nothing when it was removed.
    QCOMPARE(dbservice::ListArchives(shop.folder.file("Archive")).size(),
             kind == "missing" ? 0 : 1);
  }

  // Cancelled half way: the archive being written is not left behind, and a
  // cancelled restore keeps the database.
  void cancelLeavesEverythingAsItWas() {
    Shop shop;
    AddClient(shop.db(), "Петро");
    const QString archive = shop.archive("02.12.2026.zip");
    // Replaces the runner: the work gets a progress callback that answers false at once, which
    // ArchiveDatabase and ReplaceDatabase treat as cancel and report by throwing CancelledError.
    auto cancelAtOnce = [](const QString&,
                           const std::function<void(const ArchiveProgress&)>& work) {
      work([](qint64, qint64) { return false; });
    };
    QVERIFY_THROWS_EXCEPTION(CancelledError,
                             dbservice::ArchiveDatabase(shop.db(), archive, cancelAtOnce));
    QVERIFY(!QFile::exists(archive));
    QVERIFY(shop.db().IBDatabase1.Connected());

    // A real archive is needed so that the cancelled restore below has something to restore; the
    // delete makes the restored state distinguishable.
    dbservice::ArchiveDatabase(shop.db(), archive, dbservice::RunDirectly);
    Execute(shop.db(), "delete from CLIENTS");
    QVERIFY_THROWS_EXCEPTION(CancelledError,
                             dbservice::ReplaceDatabase(shop.db(), archive, kNow, cancelAtOnce));
    QVERIFY(shop.db().IBDatabase1.Connected());
    QCOMPARE(Clients(shop.db()), QStringList());
    QVERIFY(!QFile::exists(shop.database.path() + ".new"));
  }

  // "Архівація" from the menu: the warning, the work off the window's thread
  // behind a progress bar, the message; the program goes on connected.
  void archiveCommand() {
    Shop shop;
    AddClient(shop.db(), "Ганна");
    QWidget parent;
    DatabaseCommands commands(&parent);
    commands.Archive();
    const auto shown = fake::TakeMessages();
    // Two boxes: the warning before the work and the completion notice after it.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text,
             QString("Необіхно закрити програму\n\r на всіх ПК перед архівацією БД!"));
    QCOMPARE(shown[0].icon, MsgIcon::Warning);
    QCOMPARE(shown[1].text, QString("Архівація БД виконана"));
    QCOMPARE(shown[1].caption, QString("Інформація"));
    QCOMPARE(ClientsInArchive(shop.archive("08.12.2026.zip")), QStringList{"Ганна"});
    QVERIFY(shop.db().IBDatabase1.Connected());
    QCOMPARE(Clients(shop.db()), QStringList{"Ганна"});
    QVERIFY(!QGuiApplication::overrideCursor());

    // The hidden backup writes the template the same way.
    commands.HiddenBackup();
    QCOMPARE(ShownTexts(), QStringList{"Backup complete"});
    QCOMPARE(ClientsInArchive(shop.folder.file("backup.zip")), QStringList{"Ганна"});
    QVERIFY(shop.db().IBDatabase1.Connected());
  }

  // The restore window lists the archives and restores exactly the chosen
  // file, not the one its date names.
  void restoreWindowRestoresTheChosenFile() {
    // Two archives share a date but hold different clients, so the client present after the
    // restore shows which file was used.
    Shop shop;
    AddClient(shop.db(), "Поточний");
    MakeArchive(shop.archive("08.12.2026.zip"), "За датою");
    MakeArchive(shop.archive("08.12.2026-copy.zip"), "Копія");
    WriteAll(shop.archive("notes.txt"), "x");
    WriteAll(shop.archive("x.ZIP"), "x");
    // Set so the restore can be seen to clear it.
    WriteSetting("ClientsAuto", "1");

    QWidget parent;
    DatabaseCommands commands(&parent);
    bool ended = false;
    commands.SetEndProgram([&] { ended = true; });
    TForm29 window(commands, &parent);
    window.FillList();
    auto* list = Find<QTreeWidget>(window, "ListView1");
    QCOMPARE(ListTexts(list), (QStringList{"08.12.2026", "08.12.2026-copy"}));
    QCOMPARE(list->headerItem()->text(0), QString("Дата створення"));

    // Nothing chosen.
    Find<QPushButton>(window, "Button1")->click();
    QCOMPARE(ShownTexts(), QStringList{"Виберіть дату!"});

    // Chosen, then "Ні".
    QVERIFY(SelectRow(list, 0, "08.12.2026-copy"));
    // A queued answer is returned by the next message box instead of asking.
    fake::QueueAnswer(MsgNo);
    Find<QPushButton>(window, "Button1")->click();
    QCOMPARE(ShownTexts(), QStringList{"Відновити БД від 08.12.2026-copy?"});
    QCOMPARE(Clients(shop.db()), QStringList{"Поточний"});

    fake::QueueAnswer(MsgYes);
    Find<QPushButton>(window, "Button1")->click();
    QCOMPARE(ShownTexts(), (QStringList{"Відновити БД від 08.12.2026-copy?",
                                        "БД відновлена. Програма буде закрита"}));
    // The end-program hook fired, so after a restore the program ends rather than going on with
    // the replaced database.
    QVERIFY(ended);
    QCOMPARE(Clients(shop.db()), QStringList{"Копія"});
    QCOMPARE(ReadSetting("ClientsAuto"), QString());
    // The database it replaced is kept, and listed for a restore of its own.
    QVERIFY(QFile::exists(dbservice::SafetyArchive(kNow)));
    // Refilling picks up the safety archive, which is listed like any other.
    window.FillList();
    QVERIFY(ListTexts(list).contains("08.12.2026 14.30.05 (перед заміною)"));
  }

  void restoreWindowDeletes() {
    Shop shop;
    WriteAll(shop.archive("05.12.2026.zip"), "x");
    DatabaseCommands commands(nullptr);
    TForm29 window(commands);
    window.FillList();
    auto* list = Find<QTreeWidget>(window, "ListView1");
    Find<QPushButton>(window, "Button2")->click();
    QCOMPARE(ShownTexts(), QStringList{"Виберіть дату!"});
    QVERIFY(SelectRow(list, 0, "05.12.2026"));
    // Enter, in the list or on either button, does nothing.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(SelectRow(list, 0, "05.12.2026"));
    for (QWidget* on : std::initializer_list<QWidget*>{list, Find<QPushButton>(window, "Button2"),
                                                       Find<QPushButton>(window, "Button1")}) {
      on->setFocus();
      QTest::keyClick(on, Qt::Key_Return);
      QTest::keyClick(on, Qt::Key_Enter);
    }
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!Find<QPushButton>(window, "Button2")->isDefault());
    Find<QPushButton>(window, "Button2")->click();  // "Ні", the default
    QVERIFY(QFile::exists(shop.archive("05.12.2026.zip")));
    fake::QueueAnswer(MsgYes);
    // With "Так" queued the deletion goes ahead, the warning names the date, and the list is
    // refilled without the row.
    Find<QPushButton>(window, "Button2")->click();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.last().text, QString("Видалити архів за 05.12.2026?"));
    QCOMPARE(shown.last().icon, MsgIcon::Warning);
    QVERIFY(!QFile::exists(shop.archive("05.12.2026.zip")));
    QCOMPARE(list->topLevelItemCount(), 0);
  }

  // "Нова БД": asked first; the template replaces the database, the old one is
  // kept, and the upgrade scripts are due again.
  void newDatabase() {
    Shop shop;
    AddClient(shop.db(), "Старий");
    // The copy as backup.zip supplies the template that NewDatabase installs; HiddenBackup writes
    // the same file.
    QFile::copy(TemplateArchive(), shop.folder.file("backup.zip"));
    // Marking every one-time script as done lets the loop at the end prove that NewDatabase clears
    // each of them.
    for (const QString& key : startup::OneTimeScripts()) WriteSetting(key, "1");
    DatabaseCommands commands(nullptr);
    bool ended = false;
    commands.SetEndProgram([&] { ended = true; });

    commands.NewDatabase();  // "Ні", the default
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Створити нову базу даних? Існуюча інформація буле втрачена!"));
    // Without a queued answer the box's default is taken, which must be "Ні", so nothing changes.
    QCOMPARE(shown[0].defaultButton, int(MsgNo));
    QCOMPARE(Clients(shop.db()), QStringList{"Старий"});

    fake::QueueAnswer(MsgYes);
    commands.NewDatabase();
    shown = fake::TakeMessages();
    QCOMPARE(shown.last().text, QString("БД створена. Перезапустіть програму"));
    QVERIFY(ended);
    QCOMPARE(Clients(shop.db()), QStringList());
    QCOMPARE(ClientsInArchive(dbservice::SafetyArchive(kNow)), QStringList{"Старий"});
    // Guards the final loop against passing on an empty script list.
    QVERIFY(startup::OneTimeScripts().contains("JournalHeads"));
    for (const QString& key : startup::OneTimeScripts()) QCOMPARE(ReadSetting(key), QString());
  }

  // At the user level every service command refuses and changes nothing.
  void userLevelIsRefused() {
    Shop shop;
    QFile::copy(TemplateArchive(), shop.folder.file("backup.zip"));
    AccessLevel = Access::User;
    DatabaseCommands commands(nullptr);
    bool ended = false;
    commands.SetEndProgram([&] { ended = true; });
    // Two "Так" answers are queued so any command that got as far as asking would go ahead; the
    // refusals must come first.
    fake::QueueAnswer(MsgYes);
    fake::QueueAnswer(MsgYes);
    commands.Archive();
    commands.NewDatabase();
    commands.OpenRestore();
    commands.HiddenBackup();
    QVERIFY(!commands.RestoreFrom("x.zip"));
    // Reset so the user level does not leak into later tests.
    AccessLevel = Access::None;
    // One refusal for each of the five commands called above.
    QCOMPARE(ShownTexts(), QStringList(5, "Ця команда доступна лише адміністратору."));
    QVERIFY(!ended);
    QVERIFY(!commands.RestoreWindow());
    // No archive was written by either archiving command.
    QVERIFY(dbservice::ListArchives(shop.folder.file("Archive")).isEmpty());
  }

  // The header marks of a copy taken under the backup lock or while the
  // database was shut down are cleared, the other flags kept.
  void clearCopyState_data() {
    QTest::addColumn<quint16>("flags");
    QTest::addColumn<quint16>("cleared");
    // Each row's cleared value keeps the low byte 0x12 and the flags outside the marks: 0x0412
    // loses 0x0400, 0x1092 loses both 0x1000 and 0x0080, while 0x0032 is left as is.
    QTest::newRow("backup stalled") << quint16(0x0412) << quint16(0x0012);
    QTest::newRow("backup merge") << quint16(0x0812) << quint16(0x0012);
    QTest::newRow("shut down full") << quint16(0x1012) << quint16(0x0012);
    QTest::newRow("shut down single") << quint16(0x1092) << quint16(0x0012);
    QTest::newRow("shut down multi") << quint16(0x0092) << quint16(0x0012);
    QTest::newRow("online, read-only") << quint16(0x0032) << quint16(0x0032);
  }
  void clearCopyState() {
    QFETCH(quint16, flags);
    QFETCH(quint16, cleared);
    // The 16-bit flags sit little-endian at bytes 42 and 43: 0x0412 is stored as 0x12 then 0x04.
    QByteArray page(64, '\0');
    page[42] = char(flags & 0xFF);
    page[43] = char(flags >> 8);
    dbservice::ClearCopyState(page.data(), page.size(), 0);
    QCOMPARE(quint16(quint8(page[42]) | quint8(page[43]) << 8), cleared);
    QByteArray later(64, char(0xFF));
    // At a nonzero offset the buffer is not the header, so even all-0xFF bytes must come back
    // unchanged.
    dbservice::ClearCopyState(later.data(), later.size(), 4096);
    QVERIFY(later == QByteArray(64, char(0xFF)));
  }
};

// Expands to the test program's entry point for this class.
ORVELA_TEST_MAIN(DbServiceTest)
#include "test_db_service.moc"
