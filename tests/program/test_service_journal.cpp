// The journal wired with the service folder's windows and commands as the
// program wires them: the first showing's login window and splash, the hidden
// backup, and the exchange-rate, calendar and about windows.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "journal/JournalWindow.h"
#include "service/AboutWindow.h"
#include "service/CalendarWindow.h"
#include "service/DatabaseCommands.h"
#include "service/RateWindow.h"
#include "service/SplashWindow.h"
#include "service/StartupWindows.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

const QString kOrderLine = ProcedureCall("PROCZAKAZLIST", 22);
const QDate kToday(2026, 3, 9);

// Three orders of this month, the first one due today.
void AddOrders(DataModule& db) {
  for (int number = 1; number <= 3; ++number)
    Execute(db, kOrderLine,
            {"Іван Петренко",
             "Борг",
             0.0,
             10.0,
             "Грн.",
             kToday.addDays(-number),
             kToday.addDays(number - 1),
             "Прийняте",
             0.0,
             qint64(number),
             QString("K-%1").arg(number),
             "Фільтр",
             "Bosch",
             "",
             1.0,
             10.0,
             10.0,
             20.0,
             20.0,
             10.0,
             "Омега",
             " "});
}

void WriteConfig(const QString& security) {
  WriteSetting("Path", QDir::current().filePath("bd.fdb"));
  WriteSetting("Security", security);
  WriteSetting("DBUser", "SYSDBA");
  WriteSetting("DBPassword", "x");
}

// The journal and the service's windows, wired as in the program.
struct Wired {
  TForm1 journal;
  TFormSplash splash;
  StartupWindows startup{&journal, &splash};
  DatabaseCommands service{&journal};
  TForm10 rates{&journal};
  TForm34 calendar{&journal};
  TForm35 about{&journal};

  Wired() {
    journal.SetStartup(&startup);
    journal.SetHiddenBackup([this] { service.HiddenBackup(); });
    journal.SetCommand("actRate", [this] { rates.ShowRates(); });
    journal.SetCommand("actCalendar", [this] { calendar.ShowCalendar(); });
    journal.SetCommand("actAbout", [this] { about.ShowAbout(); });
  }
};

}  // namespace

class ServiceJournalTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    AccessLevel = Access::None;
    LoggedIn = false;
  }

  // Without password login the journal connects itself; the splash shows
  // without blocking once the scripts have run and closes after a second.
  void startupShowsTheSplash() {
    TestFolder folder;
    TestDatabase t(folder.path());
    AddOrders(t.db());
    WriteConfig("0");
    t.db().IBDatabase1.Close();
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));
    Wired w;
    w.journal.show();
    QVERIFY(t.db().IBDatabase1.Connected());
    QCOMPARE(ShownTexts(), QStringList{"Є замовлення до видачі на сьгодні"});
    QVERIFY(w.splash.isVisible());
    QCOMPARE(w.splash.size(), QSize(582, 358));
    QTRY_VERIFY_WITH_TIMEOUT(!w.splash.isVisible(), 3000);
  }

  // With password login the login window opens the database; the journal
  // then starts as usual (the access levels: test_journal_access).
  void startupWithLoginOpensTheDatabase() {
    TestFolder folder;
    TestDatabase t(folder.path());
    AddOrders(t.db());
    WriteConfig("1");
    WriteSetting("User", "u1");
    WriteSetting("Admin", "a1");
    t.db().IBDatabase1.Close();
    fake::SetNow(QDateTime(kToday.addDays(10), QTime(10, 0)));
    Wired w;
    QTimer::singleShot(0, &w.journal, [&w] {
      auto* login = w.journal.findChild<QDialog*>("TForm40");
      if (!login) return;
      auto* field = Find<QLineEdit>(*login, "Edit1");
      field->setText("a1");
      QTest::keyClick(field, Qt::Key_Return);
    });
    w.journal.show();
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(t.db().IBDatabase1.Connected());
    QCOMPARE(Find<QLabel>(w.journal, "StatusPanel1")->text(), QString("Доступ адміністратора"));
    QCOMPARE(RowCount(Find<QTreeView>(w.journal, "ListView1")), 3);
  }

  // The search text "zapkyt" writes backup.zip from the database instead of
  // searching; the link is open again afterwards.
  void zapkytMakesTheBackupInsteadOfSearching() {
    TestFolder folder;
    TestDatabase t(folder.path());
    AddOrders(t.db());
    WriteConfig("0");
    fake::SetNow(QDateTime(kToday.addDays(10), QTime(10, 0)));
    Wired w;
    w.journal.show();
    fake::TakeMessages();
    auto* list = Find<QTreeView>(w.journal, "ListView1");
    const int before = RowCount(list);
    auto* edit = Find<QLineEdit>(w.journal, "Edit1");
    edit->setText("zapkyt");
    QVERIFY(!QFile::exists("backup.zip"));
    Find<QToolButton>(w.journal, "SpeedButton6")->click();
    QVERIFY(QFile::exists("backup.zip"));
    QCOMPARE(RowCount(list), before);
    QCOMPARE(ShownTexts(), QStringList{"Backup complete"});
    Find<QAction>(w.journal, "actAllOrders")->trigger();
    QCOMPARE(RowCount(list), 3);
  }

  // "Курс", Ctrl+K, "Календар" and "Про програму..." open their windows over
  // the journal.
  void smallWindowsOpenFromTheJournal() {
    TestFolder folder;
    TestDatabase t(folder.path());
    WriteConfig("0");
    Wired w;
    w.journal.show();
    fake::TakeMessages();
    QVERIFY(Find<QToolButton>(w.journal, "SpeedButton8")->isEnabled());
    const std::pair<const char*, const char*> entries[] = {
        {"actRate", "TForm10"}, {"actCalendar", "TForm34"}, {"actAbout", "TForm35"}};
    for (const auto& [action, form] : entries) {
      QString shown;
      QTimer::singleShot(0, &w.journal, [&w, &shown, form = form] {
        if (auto* d = w.journal.findChild<QDialog*>(QLatin1String(form)); d && d->isVisible()) {
          shown = d->windowTitle();
          d->accept();
        }
      });
      Find<QAction>(w.journal, action)->trigger();
      QVERIFY2(!shown.isEmpty(), action);
    }
    QVERIFY(fake::TakeMessages().isEmpty());
  }
};

ORVELA_TEST_MAIN(ServiceJournalTest)
#include "test_service_journal.moc"
