// The journal after a login: the access level in the status bar, and the
// administrator's commands out of the user's reach by every route (menu,
// button, key, double click, the wired service commands).
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Passwords.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "journal/JournalWindow.h"
#include "service/DatabaseCommands.h"
#include "service/LoginWindow.h"
#include "service/StartupWindows.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

const QString kOrderLine = ProcedureCall("PROCZAKAZLIST", 22);
const QDate kToday(2026, 3, 9);

struct FakeEditor : OrderEditorLauncher {
  int opened = 0;
  void OpenNewOrder() override { ++opened; }
  void OpenOrder(const orders::OrderIdentity&) override { ++opened; }
};

struct FakeProfit : ProfitStatisticsLauncher {
  int opened = 0;
  void OpenProfitStatistics() override { ++opened; }
};

const char* const kAdminCommands[] = {"actRequisites", "actArchive", "actRestore", "actNewDb",
                                      "actSettings"};

// A journal started through the login window with `password`.
struct Session {
  TestFolder folder;
  DataModule db;
  FakeEditor editor;
  FakeProfit profit;
  QHash<QString, int> ran;
  std::unique_ptr<TForm1> w;
  std::unique_ptr<StartupWindows> startup;
  std::unique_ptr<DatabaseCommands> service;

  explicit Session(const QString& password) {
    {
      TestDatabase make(folder.path());
      Execute(make.db(), kOrderLine,
              {"Іван Петренко",
               "Борг",
               0.0,
               10.0,
               "Грн.",
               kToday,
               kToday.addDays(5),
               "Прийняте",
               0.0,
               qint64(1),
               "K-77",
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
    SetDataModule(&db);
    WriteSetting("Path", folder.file("bd.fdb"));
    WriteSetting("Security", "1");
    WriteSetting("User", HashPassword("u1"));
    WriteSetting("Admin", "a1");  // clear text of an older version
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));
    w = std::make_unique<TForm1>();
    startup = std::make_unique<StartupWindows>(w.get(), nullptr);
    w->SetStartup(startup.get());
    service = std::make_unique<DatabaseCommands>(w.get());
    w->SetHiddenBackup([this] { service->HiddenBackup(); });
    w->SetOrderEditor(&editor);
    w->SetProfitStatistics(&profit);
    for (const char* name : kAdminCommands) {
      const QString n = QLatin1String(name);
      w->SetCommand(n, [this, n] { ++ran[n]; });
    }
    QTimer::singleShot(0, w.get(), [this, password] {
      auto* login = w->findChild<TForm40*>();
      if (!login) return;
      auto* field = Find<QLineEdit>(*login, "Edit1");
      field->setText(password);
      QTest::keyClick(field, Qt::Key_Return);
    });
    w->show();
    fake::TakeMessages();
    SelectRowAt(Find<QTreeView>(*w, "ListView1"), 0);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
  }
  ~Session() {
    service.reset();
    w.reset();
    db.IBDatabase1.Close();
    SetDataModule(nullptr);
    AccessLevel = Access::None;
    LoggedIn = false;
  }
  QAction* action(const char* name) { return Find<QAction>(*w, name); }
  // The visible entries of the menu bar's "Сервіс", "-" for a separator.
  QStringList serviceMenu() const {
    QStringList shown;
    for (QAction* menu : w->menuBar()->actions())
      if (menu->text() == "Сервіс")
        for (QAction* a : menu->menu()->actions())
          if (a->isVisible()) shown << (a->isSeparator() ? "-" : a->text());
    return shown;
  }
};

}  // namespace

class JournalAccessTest : public QObject {
  Q_OBJECT
 private slots:
  void userLevelReachesNoAdministratorCommand() {
    Session s("u1");
    TForm1& w = *s.w;
    QCOMPARE(AccessLevel, Access::User);
    QCOMPARE(Find<QLabel>(w, "StatusPanel1")->text(), QString("Доступ користувача"));
    QVERIFY(RowCount(Find<QTreeView>(w, "ListView1")) == 1);

    // Buttons greyed, menu entries gone.
    for (const char* button : {"SpeedButton2", "SpeedButton5", "SpeedButton12"})
      QVERIFY2(!Find<QToolButton>(w, button)->isEnabled(), button);
    for (const char* name : {"actCard", "actDelete", "actProfit", "actRequisites", "actArchive",
                             "actRestore", "actNewDb", "actSettings"}) {
      QVERIFY2(!s.action(name)->isVisible(), name);
      QVERIFY2(!s.action(name)->isEnabled(), name);
    }
    QVERIFY(!Find<QAction>(w, "actSettings")->isVisible());
    // The database's submenu and the separator before the settings go too.
    QCOMPARE(s.serviceMenu(), (QStringList{"Калькулятор", "Календар"}));
    // The other commands stay.
    QVERIFY(Find<QToolButton>(w, "SpeedButton1")->isEnabled());
    QVERIFY(Find<QToolButton>(w, "SpeedButton3")->isEnabled());

    // Keys, a double click, even a direct trigger: nothing runs.
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F8, Qt::Key_F11}) QTest::keyClick(&w, key);
    auto* list = Find<QTreeView>(w, "ListView1");
    emit list->doubleClicked(list->model()->index(0, 0));
    for (const char* name : {"actCard", "actDelete", "actProfit"}) s.action(name)->trigger();
    for (const char* name : kAdminCommands) {
      s.action(name)->setEnabled(true);  // as a later wiring might
      s.action(name)->trigger();
    }
    // The commands check the level themselves too: an entry enabled behind
    // the window's back (quietly, or the buttons' update would grey it again)
    // still runs nothing.
    for (const char* name : {"actCard", "actDelete", "actProfit"}) {
      {
        const QSignalBlocker quiet(s.action(name));
        s.action(name)->setEnabled(true);
      }
      s.action(name)->trigger();
    }
    QCOMPARE(s.editor.opened, 0);
    QCOMPARE(s.profit.opened, 0);
    QVERIFY(s.ran.isEmpty());
    QCOMPARE(RowCount(list), 1);  // not deleted
    // The hidden backup is refused too.
    auto* search = Find<QLineEdit>(w, "Edit1");
    search->setText("zapkyt");
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(!QFile::exists(s.folder.file("backup.zip")));
    QVERIFY(fake::TakeMessages().isEmpty());
    // A new order is still the user's.
    QTest::keyClick(&w, Qt::Key_F2);
    QCOMPARE(s.editor.opened, 1);
  }

  void administratorReachesEverything() {
    Session s("a1");
    TForm1& w = *s.w;
    QCOMPARE(AccessLevel, Access::Administrator);
    QCOMPARE(Find<QLabel>(w, "StatusPanel1")->text(), QString("Доступ адміністратора"));
    for (const char* button : {"SpeedButton2", "SpeedButton5", "SpeedButton12"})
      QVERIFY2(Find<QToolButton>(w, button)->isEnabled(), button);
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(&w, Qt::Key_F11);
    QCOMPARE(s.editor.opened, 1);
    QCOMPARE(s.profit.opened, 1);
    for (const char* name : kAdminCommands) {
      QVERIFY2(s.action(name)->isVisible(), name);
      s.action(name)->trigger();
    }
    QCOMPARE(s.ran.size(), 5);
    QCOMPARE(s.serviceMenu(),
             (QStringList{"Робота з БД", "Калькулятор", "Календар", "-", "Налаштування"}));
  }
};

ORVELA_TEST_MAIN(JournalAccessTest)
#include "test_journal_access.moc"
