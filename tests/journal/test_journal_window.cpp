// The journal window through its controls over a real embedded database:
// start-up, the filters, sorts, lists, search, delete and the period dialog.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <atomic>

#include <algorithm>
#include <thread>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "journal/JournalWindow.h"
#include "journal/PeriodDialog.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/BusyCursor.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"

using namespace journal;

namespace {

// The order line is written through this procedure call with 22 parameters, matched by the 22
// values AddLine passes.
const QString kOrderLine = ProcedureCall("PROCZAKAZLIST", 22);

// Every test sets the program's current time to this day with fake::SetNow, so "today" is always 9
// March 2026.
const QDate kToday(2026, 3, 9);

// Make and model followed by empty parts, 13 comma-separated fields in all: the text the car
// filter shows for a client's car.
QString Car(const QString& make, const QString& model) {
  QStringList parts{make, model};
  while (parts.size() < 13) parts << QString();
  return parts.join(',');
}

// One order line; the supplier defaults to "Омега", which the searches find on every line.
struct Line {
  QString client, payment;
  double debt;
  QDate date, issue;
  QString state;
  int number;
  QString code, name, brand, car;
  double sum;
  QString supplier = "Омега";
};

// The values follow the procedure's parameter order; the quantity and several prices are fixed or
// derived from the line's sum, so only the fields of Line vary between lines.
void AddLine(DataModule& db, const Line& l) {
  Execute(db, kOrderLine, {l.client,   l.payment, 0.0,     l.debt, "Грн.",
                           l.date,     l.issue,   l.state, 0.0,    qint64(l.number),
                           l.code,     l.name,    l.brand, l.car,  2.0,
                           10.0,       l.sum / 2, 20.0,    l.sum,  l.sum - 20,
                           l.supplier, " "});
}

// Three clients (Коваль has no car), five orders, order 1 due today.
void AddShop(DataModule& db, bool dueToday = true) {
  // The journal's client filter lists these three plus the all-clients entry, four in all.
  for (const char* c : {"Іван Петренко", "Олена Коваль", "Андрій Бондар"})
    Execute(db, "insert into CLIENTS (CLIENT) values (:C)", {QString::fromUtf8(c)});
  Execute(db, "insert into CLIENTSAUTO (CLIENT, MARKA, MODELAUTO) values (:C, :M, :O)",
          {"Іван Петренко", "Ford", "Focus"});
  Execute(db, "insert into CLIENTSAUTO (CLIENT, MARKA, MODELAUTO) values (:C, :M, :O)",
          {"Андрій Бондар", "Audi", "A4"});
  const QString ford = Car("Ford", "Focus"), audi = Car("Audi", "A4");
  // Order 1's issue date decides whether start-up finds an order due today: today, or three days
  // later.
  const QDate issue1 = dueToday ? kToday : kToday.addDays(3);
  // Order 1 has three lines of 100, 200 and 300, so its row shows the sum 600 and a search on its
  // code finds three rows. The other orders: 2 paid and issued, 3 and 5 in debt for March, 4 in
  // debt for February.
  for (double sum : {100.0, 200.0, 300.0})
    AddLine(db, {"Іван Петренко",
                 "Борг",
                 1200.5,
                 {2026, 3, 2},
                 issue1,
                 "Прийняте",
                 1,
                 "K-77",
                 "Фільтр масляний",
                 "Bosch",
                 ford,
                 sum});
  AddLine(db, {"Олена Коваль",
               "Оплачено",
               0,
               {2026, 3, 5},
               {2026, 3, 20},
               "Видано",
               2,
               "B2",
               "Свічка",
               "NGK",
               "",
               150});
  AddLine(db, {"Олена Коваль",
               "Борг",
               50,
               {2026, 3, 6},
               {2026, 3, 21},
               "Прийняте",
               3,
               "C3",
               "Колодки",
               "TRW",
               "",
               80});
  AddLine(db, {"Іван Петренко",
               "Борг",
               10,
               {2026, 2, 10},
               {2026, 2, 12},
               "Прийняте",
               4,
               "D4",
               "Ремінь",
               "Gates",
               ford,
               40});
  AddLine(db, {"Андрій Бондар",
               "Борг",
               700,
               {2026, 3, 7},
               {2026, 3, 22},
               "Прийняте",
               5,
               "E5",
               "Амортизатор",
               "Sachs",
               audi,
               500});
}

// Points the configuration at bd.fdb in the working folder with security level 0; extra is one
// "key=value" pair, split on '='.
void WriteConfig(const QString& extra = {}) {
  WriteSetting("Path", QDir::current().filePath("bd.fdb"));
  WriteSetting("Security", "0");
  WriteSetting("DBUser", "SYSDBA");
  WriteSetting("DBPassword", "x");
  if (!extra.isEmpty()) {
    const QStringList kv = extra.split('=');
    WriteSetting(kv[0], kv[1]);
  }
}

// The list's numbers (sub-item 6) in list order.
QStringList Numbers(TForm1& w) {
  QStringList n;
  for (const JournalRow& r : w.ListRows()) n << r[kNumber];
  return n;
}

// Takes a copy and sorts it, so lists whose order is not fixed compare as sets with repeats.
QStringList Sorted(QStringList l) {
  l.sort();
  return l;
}

// Picks the list row whose number column holds number, failing the check when none does.
void Select(TForm1& w, const QString& number) {
  QVERIFY2(SelectRow(Find<QTreeView>(w, "ListView1"), kNumber, number), "row not found");
}

// Counts new-order requests and keeps the identity of each order it is asked to open.
struct FakeEditor : OrderEditorLauncher {
  int created = 0;
  QList<orders::OrderIdentity> opened;
  void OpenNewOrder() override { ++created; }
  void OpenOrder(const orders::OrderIdentity& id) override { opened << id; }
};

struct FakeProfit : ProfitStatisticsLauncher {
  int opened = 0;
  void OpenProfitStatistics() override { ++opened; }
};

// The start-up duties the program wires in, each call noted with whether the
// database was open at that moment.
struct FakeStartup : StartupDuties {
  QStringList calls;
  void Note(const char* call) {
    // "+" or "-" records whether the database was connected at the call.
    calls << QLatin1String(call) + (Db().IBDatabase1.Connected() ? "+" : "-");
  }
  void BeforeConnecting() override { Note("before"); }
  // Login answers false; startupWithOrderDueToday expects no "login" in the calls.
  bool Login() override {
    Note("login");
    return false;
  }
  void AfterConnecting() override { Note("after"); }
  void ShowSplash() override { Note("splash"); }
};

// A folder, a database with the shop, a configuration and a started journal.
struct Started {
  TestFolder folder;
  TestDatabase database{folder.path()};
  std::unique_ptr<TForm1> w;
  // The time is set before the window is made so its start-up sees kToday; the start-up messages
  // are taken and dropped so each test sees only its own.
  explicit Started(bool dueToday = false) {
    AddShop(database.db(), dueToday);
    WriteConfig();
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));
    w = std::make_unique<TForm1>();
    w->show();
    fake::TakeMessages();
  }
};

}  // namespace

// Notes the text of every progress window as it shows, and whether it
// offered "Скасувати".
class ProgressWatch : public QObject {
 public:
  QStringList texts;
  bool cancellable = false;
  ProgressWatch() { qApp->installEventFilter(this); }
  ~ProgressWatch() override { qApp->removeEventFilter(this); }
  // Installed on the application, the filter sees every Show event; for a progress dialog it
  // records the label and whether any button is visible. Returning false lets the event go on as
  // usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* d = qobject_cast<QProgressDialog*>(watched)) {
        texts << d->labelText();
        for (QPushButton* b : d->findChildren<QPushButton*>()) cancellable |= b->isVisible();
      }
    return false;
  }
};

class JournalWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // A one-time script still to run runs behind a window that names what it
  // does to the database and cannot be cancelled; then it is marked done.
  void upgradeScriptsRunBehindAProgressWindow() {
    TestFolder folder;
    TestDatabase t(folder.path());
    WriteConfig();
    // An empty setting marks the JournalHeads script as still to run; the script file sits in the
    // working folder, and after it runs the setting reads "1".
    WriteSetting("JournalHeads", "");
    QFile script(QDir::current().filePath("JournalHeads.sql"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(
        "create table UPGRADE_PROBE (A integer);\ncommit;\n"
        "insert into UPGRADE_PROBE values (1);\ninsert into UPGRADE_PROBE values (2);\n");
    script.close();
    // Closed before the window exists, so the window connects itself at its first showing and then
    // runs the script.
    t.db().IBDatabase1.Close();
    ProgressWatch watch;
    TForm1 w;
    w.show();
    QVERIFY(w.FirstShown());
    QCOMPARE(watch.texts, QStringList{"Оновлення бази даних: підрахунок замовлень…"});
    QVERIFY(!watch.cancellable);
    QCOMPARE(ReadSetting("JournalHeads"), QString("1"));
    // Both inserts after the commit took effect.
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from UPGRADE_PROBE"),
             QList<QStringList>{{"2"}});
    fake::TakeMessages();
  }

  void startupWithOrderDueToday() {
    TestFolder folder;
    TestDatabase t(folder.path());
    AddShop(t.db(), true);
    WriteConfig();
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));
    // Closed so the start-up order is seen: "before" while disconnected, "after" and "splash" once
    // connected.
    t.db().IBDatabase1.Close();
    TForm1 w;
    FakeStartup startup;
    w.SetStartup(&startup);
    w.show();
    QVERIFY(w.FirstShown());
    // The checks before and after the connection, then the splash once the
    // scripts have run (the wired windows: test_service_journal).
    QCOMPARE(startup.calls, (QStringList{"before-", "after+", "splash+"}));
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Є замовлення до видачі на сьгодні"));
    QCOMPARE(shown[0].caption, QString("Інформація"));
    QCOMPARE(shown[0].icon, MsgIcon::Information);
    // Start-up with an order due today lists that order, one row with its lines summed: 100 + 200
    // + 300 = 600.
    QCOMPARE(Numbers(w), QStringList{"1"});
    QCOMPARE(w.ListRows()[0][kSum], QString("600"));
    QCOMPARE(Find<QLabel>(w, "StatusPanel1")->text(), QString("Доступ адміністратора"));
    QCOMPARE(Find<QComboBox>(w, "ComboBox3")->currentText(), QString("Березень"));
    QCOMPARE(Find<QSpinBox>(w, "UpDown1")->value(), 2026);
    QCOMPARE(Find<QComboBox>(w, "ComboBox1")->currentText(), kAllClients);
    QCOMPARE(Find<QComboBox>(w, "ComboBox1")->count(), 4);
    QVERIFY(QDir(folder.path()).exists("Archive"));
    // The start-up stores the clients' sort setting as "0"; the window opens at 1024 by 597.
    QCOMPARE(ReadSetting("SortClients"), QString("0"));
    // No script files in the folder: the scripts are still to be run.
    QCOMPARE(ReadSetting("ClientsAuto"), QString());
    QCOMPARE(ReadSetting("Complekt"), QString());
    QCOMPARE(w.size(), QSize(1024, 597));
    QCOMPARE(w.windowTitle(), QString("Orvela v.1.0 (Оновлення 17.01.2025)"));
  }

  void startupWithoutOrderDueToday() {
    Started s(false);
    TForm1& w = *s.w;
    // The current month, "Прийняте" and "Борг": orders 1, 3 and 5.
    QCOMPARE(Sorted(Numbers(w)), (QStringList{"1", "3", "5"}));
    QCOMPARE(Find<QComboBox>(w, "ComboBox6")->count(), 0);  // "Всі клієнти" has no cars
  }

  // At the first start the missing database is made from the working
  // folder's template, and the user is told where.
  void startupMakesTheMissingDatabase() {
    TestFolder folder;
    DataModule db;
    // No database is open and only the template archive is in the working folder, which is the
    // test folder, as the expected path shows.
    SetDataModule(&db);
    QVERIFY(QFile::copy(TemplateArchive(), folder.file("backup.zip")));
    WriteConfig();
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));
    TForm1 w;
    w.show();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QString("Інформація"));
    QVERIFY2(shown[0].text.startsWith("Файл бази даних не знайдено, тому створено нову порожню "
                                      "базу даних:\n") &&
                 shown[0].text.endsWith(folder.file("bd.fdb")),
             qPrintable(shown[0].text));
    QVERIFY(db.IBDatabase1.Connected());
    QCOMPARE(Find<QLabel>(w, "StatusPanel1")->text(), QString("Доступ адміністратора"));
  }

  void startupWithoutConnection() {
    TestFolder folder;
    DataModule db;
    SetDataModule(&db);
    WriteSetting("Path", "/nonexistent/folder/bd.fdb");
    WriteSetting("Security", "0");
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));
    TForm1 w;
    w.show();
    const auto shown = fake::TakeMessages();
    // The connection error comes first, then a second box under the program's caption; the list
    // stays empty.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].caption, QString("Помилка підключення"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QCOMPARE(shown[1].caption, QString("Orvela"));
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 0);
    // Without a database the scripts did not run and are not marked done.
    QCOMPARE(ReadSetting("ClientsAuto"), QString());
  }

  // In the expected values "<folder>" stands for the working folder and
  // "<computer>" for this computer's name.
  void startupServerModeWritesPaths_data() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("bd");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clientHost");
    QTest::addColumn<QString>("database");
    // The server writes its own Path as "localhost:" plus the database, and the client's host is
    // this computer unless both a host and a database were set up; without a database setting the
    // working folder's bd.fdb is used.
    QTest::newRow("working folder") << "" << "" << "localhost:<folder>/bd.fdb" << "<computer>"
                                    << "<folder>/bd.fdb";
    // The host alone names no database: the working folder's still counts.
    QTest::newRow("host without database")
        << "shop-server" << "" << "localhost:<folder>/bd.fdb" << "<computer>" << "<folder>/bd.fdb";
    QTest::newRow("server's data folder here")
        << "localhost" << "/var/lib/firebird/3.0/data/orvela/bd.fdb"
        << "localhost:/var/lib/firebird/3.0/data/orvela/bd.fdb" << "<computer>"
        << "/var/lib/firebird/3.0/data/orvela/bd.fdb";
    QTest::newRow("database without host") << "" << "/data/bd.fdb" << "localhost:/data/bd.fdb"
                                           << "<computer>" << "/data/bd.fdb";
    QTest::newRow("another computer") << "shop-server" << "/data/bd.fdb"
                                      << "shop-server:/data/bd.fdb" << "shop-server"
                                      << "/data/bd.fdb";
  }

  void startupServerModeWritesPaths() {
    QFETCH(QString, ip);
    QFETCH(QString, bd);
    QFETCH(QString, path);
    QFETCH(QString, clientHost);
    QFETCH(QString, database);
    TestFolder folder;
    DataModule db;
    SetDataModule(&db);
    WriteSetting("NetMode", "Server");
    if (!ip.isEmpty()) WriteSetting("IP", ip);
    if (!bd.isEmpty()) WriteSetting("BD", bd);
    TForm1 w;
    w.show();
    fake::TakeMessages();
    // Replaces the placeholders with the working folder in native separators and with this
    // computer's name.
    const auto filled = [](QString text) {
      return text.replace("<folder>", QDir::toNativeSeparators(QDir::currentPath()))
          .replace("<computer>", LocalComputerName());
    };
    QCOMPARE(ReadSetting("Path"), filled(path));
    QCOMPARE(ReadClientSetting("BD"), filled(database));
    QCOMPARE(ReadClientSetting("IP"), filled(clientHost));
    QCOMPARE(ReadClientSetting("Path"), filled(clientHost) + ":" + filled(database));
    // The server's own settings stay as the setup wrote them.
    QCOMPARE(ReadSetting("IP"), ip);
    QCOMPARE(ReadSetting("BD"), bd);
  }

  // In client mode the client settings' Path overwrites the program's own.
  void startupClientModeCopiesPath() {
    TestFolder folder;
    DataModule db;
    SetDataModule(&db);
    WriteSetting("NetMode", "Client");
    WriteSetting("Path", "old");
    WriteClientSetting("Path", "server:/data/bd.fdb");
    TForm1 w;
    w.show();
    fake::TakeMessages();
    QCOMPARE(ReadSetting("Path"), QString("server:/data/bd.fdb"));
  }

  void refreshWithEveryFilter() {
    Started s;
    TForm1& w = *s.w;
    auto* client = Find<QComboBox>(w, "ComboBox1");
    auto* car = Find<QComboBox>(w, "ComboBox6");
    auto* state = Find<QComboBox>(w, "ComboBox4");
    auto* payment = Find<QComboBox>(w, "ComboBox2");
    auto* month = Find<QComboBox>(w, "ComboBox3");
    auto* year = Find<QSpinBox>(w, "UpDown1");
    auto* sort = Find<QComboBox>(w, "ComboBox5");

    // By debt: 50 (order 3), 700 (5), 1200.5 (1).
    Pick(sort, "По сумі боргу");
    QCOMPARE(Numbers(w), (QStringList{"3", "5", "1"}));
    Pick(sort, "По клієнту");  // code order: І (U+0406) before А (U+0410)
    QCOMPARE(Numbers(w), (QStringList{"1", "5", "3"}));
    // No order is both paid and still "Прийняте" in March; switching the state to "Видано" finds
    // order 2.
    Pick(payment, "Оплачено");
    QCOMPARE(Numbers(w), QStringList{});
    Pick(state, "Видано");
    QCOMPARE(Numbers(w), QStringList{"2"});
    Pick(state, "Прийняте");
    Pick(payment, "Борг");
    // February, "Прийняте" and "Борг": only order 4; a year later nothing.
    Pick(month, "Лютий");
    QCOMPARE(Numbers(w), QStringList{"4"});
    year->stepUp();  // the arrows refill for 2027
    QCOMPARE(Numbers(w), QStringList{});
    year->stepDown();
    QCOMPARE(Numbers(w), QStringList{"4"});
    Pick(month, "Березень");

    // One client: its cars fill the car filter and the car takes part.
    Pick(client, "Іван Петренко");
    QCOMPARE(car->count(), 1);
    QCOMPARE(car->currentText(), Car("Ford", "Focus"));
    QCOMPARE(Numbers(w), QStringList{"1"});
    QCOMPARE(w.ListRows()[0][kSum], QString("600"));
    // The debt shows with a comma decimal and no trailing zero: 1200.5 as "1200,5".
    QCOMPARE(w.ListRows()[0][kDebt], QString("1200,5"));
    QCOMPARE(w.ListRows()[0][kDate], QString("02.03.2026"));
    QCOMPARE(w.ListRows()[0][kCurrency], QString("Грн."));
    Pick(car, Car("Ford", "Focus"));
    QCOMPARE(Numbers(w), QStringList{"1"});

    // A client without cars: an empty car filter, the orders with an empty car.
    Pick(client, "Олена Коваль");
    QCOMPARE(car->count(), 0);
    QCOMPARE(Numbers(w), QStringList{"3"});
    Pick(client, "Андрій Бондар");
    QCOMPARE(Numbers(w), QStringList{"5"});
  }

  void rowsInDebtAreRed() {
    Started s;
    TForm1& w = *s.w;
    Pick(Find<QComboBox>(w, "ComboBox4"), "Видано");
    Pick(Find<QComboBox>(w, "ComboBox2"), "Оплачено");
    // The all-debts list ignores the state filters set above and shows the orders in debt.
    Find<QAction>(w, "actAllDebts")->trigger();
    QVERIFY(RowCount(Find<QTreeView>(w, "ListView1")) > 0);
    // Asks the row delegate to style an option for the given row as the view would, then reads the
    // text colour it chose.
    auto colour = [&](int row) {
      QStyleOptionViewItem option;
      static_cast<JournalRowDelegate*>(Find<QTreeView>(w, "ListView1")->itemDelegate())
          ->Style(&option, Find<QTreeView>(w, "ListView1")->model()->index(row, kClient));
      return option.palette.color(QPalette::Text);
    };
    QCOMPARE(colour(0), QColor(Qt::red));
    // Selected, the row in debt stays red and reads well on the selection.
    QStyleOptionViewItem selected;
    selected.palette = Find<QTreeView>(w, "ListView1")->palette();  // as the view paints it
    static_cast<JournalRowDelegate*>(Find<QTreeView>(w, "ListView1")->itemDelegate())
        ->Style(&selected, Find<QTreeView>(w, "ListView1")->model()->index(0, kClient));
    const QColor text = selected.palette.color(QPalette::HighlightedText);
    // A pure red hue, red well above green and blue, and a contrast of at least 4.5 to 1 against
    // the highlight.
    QCOMPARE(text.hsvHue(), 0);
    QVERIFY(text.red() > 2 * std::max(text.green(), text.blue()));
    QVERIFY(ContrastRatio(text, selected.palette.color(QPalette::Highlight)) >= 4.5);
    // The paid list's rows are not red, and the sum column is centred.
    Find<QAction>(w, "actPaid")->trigger();
    QVERIFY(colour(0) != QColor(Qt::red));
    QStyleOptionViewItem option;
    static_cast<JournalRowDelegate*>(Find<QTreeView>(w, "ListView1")->itemDelegate())
        ->Style(&option, Find<QTreeView>(w, "ListView1")->model()->index(0, kSum));
    QCOMPARE(option.displayAlignment, Qt::Alignment(Qt::AlignCenter));
  }

  void commandLists() {
    Started s;
    TForm1& w = *s.w;
    Pick(Find<QComboBox>(w, "ComboBox5"), "По даті");
    // In date order the debts are 4 (February), 1, 3 and 5; button 11 lists the paid order 2.
    Find<QToolButton>(w, "SpeedButton3")->click();  // all debts, whatever the month
    QCOMPARE(Numbers(w), (QStringList{"4", "1", "3", "5"}));
    Find<QToolButton>(w, "SpeedButton11")->click();
    QCOMPARE(Numbers(w), QStringList{"2"});
    Find<QAction>(w, "actAllOrders")->trigger();
    QCOMPARE(Numbers(w), (QStringList{"4", "1", "2", "3", "5"}));
    Find<QAction>(w, "actClientDebts")->trigger();  // "Всі клієнти": empty
    QCOMPARE(Numbers(w), QStringList{});
    Pick(Find<QComboBox>(w, "ComboBox1"), "Олена Коваль");
    Find<QAction>(w, "actClientDebts")->trigger();
    QCOMPARE(Numbers(w), QStringList{"3"});
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  // Button 4 lists the orders due on the set day; moving a day on finds none and says so.
  void dueToday() {
    Started s(true);
    TForm1& w = *s.w;
    Find<QAction>(w, "actAllOrders")->trigger();
    Find<QToolButton>(w, "SpeedButton4")->click();
    QCOMPARE(Numbers(w), QStringList{"1"});
    QVERIFY(fake::TakeMessages().isEmpty());
    fake::SetNow(QDateTime(kToday.addDays(1), QTime(9, 0)));
    Find<QToolButton>(w, "SpeedButton4")->click();
    QCOMPARE(Numbers(w), QStringList{});
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Нема видачі"));
    QCOMPARE(shown[0].caption, QString("Інформація"));
  }

  void sortEntriesSortNow() {
    Started s;
    TForm1& w = *s.w;
    Find<QAction>(w, "actAllOrders")->trigger();
    Find<QAction>(w, "actSortDebt")->trigger();
    // By debt: 0 (2), 10 (4), 50 (3), 700 (5), 1200.5 (1). By client the previous order holds
    // within each client: Іван's 4 then 1, Андрій's 5, Олена's 2 then 3.
    QCOMPARE(Numbers(w), (QStringList{"2", "4", "3", "5", "1"}));
    Find<QAction>(w, "actSortClient")->trigger();
    QCOMPARE(Numbers(w), (QStringList{"4", "1", "5", "2", "3"}));  // stable, І before А
    Find<QAction>(w, "actSortDate")->trigger();
    QCOMPARE(Numbers(w), (QStringList{"4", "1", "2", "3", "5"}));
    Find<QAction>(w, "actSortOrderState")->trigger();
    QCOMPARE(Numbers(w).first(), QString("2"));  // "Видано" before "Прийняте"
    // The menu entries sort the shown list only; the sort box keeps its choice.
    QCOMPARE(Find<QComboBox>(w, "ComboBox5")->currentIndex(), 0);  // the box stays
  }

  void filterEntriesCombine() {
    Started s;
    TForm1& w = *s.w;
    Find<QAction>(w, "actFilterClient")->trigger();  // nothing selected: nothing happens
    Find<QAction>(w, "actAllOrders")->trigger();
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 5);
    // Still nothing selected, so all five rows remain.
    Find<QAction>(w, "actFilterClient")->trigger();
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 5);
    Select(w, "1");
    // Each filter entry narrows the current list to rows sharing the selected row's value in one
    // column.
    Find<QAction>(w, "actFilterPaymentState")->trigger();  // Борг: 1, 3, 4, 5
    QCOMPARE(Sorted(Numbers(w)), (QStringList{"1", "3", "4", "5"}));
    Find<QAction>(w, "actFilterClient")->trigger();  // and Петренко: 1, 4
    QCOMPARE(Sorted(Numbers(w)), (QStringList{"1", "4"}));
    Find<QAction>(w, "actFilterClient")->trigger();  // the same again changes nothing
    QCOMPARE(Sorted(Numbers(w)), (QStringList{"1", "4"}));
    // The date filter keeps rows dated 02.03.2026: only order 1.
    Find<QAction>(w, "actFilterDate")->trigger();
    QCOMPARE(Numbers(w), QStringList{"1"});
    Find<QAction>(w, "actAllOrders")->trigger();
    Select(w, "2");
    Find<QAction>(w, "actFilterOrderState")->trigger();
    QCOMPARE(Numbers(w), QStringList{"2"});
  }

  // The search is case-blind ("k-77" finds "K-77") and gives one row per order line: order 1 three
  // times, with sums 100, 200 and 300.
  void searchShowsOneRowPerLine() {
    Started s;
    TForm1& w = *s.w;
    auto* edit = Find<QLineEdit>(w, "Edit1");
    QCOMPARE(edit->text(), QString("Пошук..."));
    edit->setFocus();
    QTest::keyClicks(edit, "k-77");  // the placeholder goes with the first key
    QCOMPARE(edit->text(), QString("k-77"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), QString("k-77"));
    QCOMPARE(Numbers(w), (QStringList{"1", "1", "1"}));
    QStringList sums;
    for (const JournalRow& r : w.ListRows()) sums << r[kSum];
    QCOMPARE(Sorted(sums), (QStringList{"100", "200", "300"}));

    edit->setText("свічка");
    Find<QToolButton>(w, "SpeedButton6")->click();
    QCOMPARE(Numbers(w), QStringList{"2"});
    edit->setText("омега");  // supplier
    Find<QToolButton>(w, "SpeedButton6")->click();
    // Every line of the shop has the supplier "Омега": three for order 1 and one for each other
    // order, seven rows.
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 7);
    QVERIFY(fake::TakeMessages().isEmpty());

    // Clearing empties both the box and the list; Return on an empty box asks for a search text.
    Find<QToolButton>(w, "SpeedButton17")->click();  // clear
    QCOMPARE(edit->text(), QString());
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Вкажіть пошуковий запит"));
    QCOMPARE(shown[0].caption, QString("Увага!"));

    fake::SetClipboard("Амортизатор");
    // Button 16 pastes the clipboard into the box; the keypad Enter searches like Return.
    Find<QToolButton>(w, "SpeedButton16")->click();
    QCOMPARE(edit->text(), QString("Амортизатор"));
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(Numbers(w), QStringList{"5"});
  }

  // A pause in typing searches, without Enter. Keys typed while a search
  // runs reach the box; the search for the older text stops and the list
  // ends with the lines of the whole text.
  void pauseInTypingSearches() {
    Started s;
    TForm1& w = *s.w;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* edit = Find<QLineEdit>(w, "Edit1");
    auto* list = Find<QTreeView>(w, "ListView1");
    edit->setFocus();
    TypeText(edit, "свіч");
    QTRY_COMPARE(Numbers(w), QStringList{"2"});
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QString());
    // Half a second is longer than the typing pause that starts a search, yet the list keeps order
    // 2.
    QTest::qWait(500);  // an emptied box searches for nothing and warns of nothing
    QCOMPARE(Numbers(w), QStringList{"2"});
    QVERIFY(fake::TakeMessages().isEmpty());

    std::atomic<int> reads{0};
    // The first read sleeps 1.5 s, so the search for "омег" is still running when the next keys
    // come at 900 ms.
    w.SetListReader([&reads](const ListStatement& statement) {
      if (reads++ == 0) QThread::msleep(1500);
      return ReadList(statement);
    });
    TypeText(edit, "омег");
    bool typed = false;
    QTimer::singleShot(900, &w, [&] {
      QVERIFY(reads == 1);  // the search for "омег" runs
      TypeText(edit, "ах");
      typed = true;
    });
    QTRY_VERIFY(typed);
    QCOMPARE(edit->text(), QString("омегах"));
    // A second read runs for "омегах", which matches nothing, so the list ends empty instead of
    // the seven rows of "омег".
    QTRY_COMPARE(reads.load(), 2);
    QTRY_COMPARE(RowCount(list), 0);
    QCOMPARE(edit->text(), QString("омегах"));
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  // The search text "zapkyt" runs the hidden backup instead of a search
  // (the backup itself: test_service_journal).
  void zapkytMakesTheBackupInsteadOfSearching() {
    Started s;
    TForm1& w = *s.w;
    int backups = 0;
    // Counts the backups instead of making one.
    w.SetHiddenBackup([&backups] { ++backups; });
    const QList<JournalRow> before = w.ListRows();
    auto* edit = Find<QLineEdit>(w, "Edit1");
    edit->setText("zapkyt");
    Find<QToolButton>(w, "SpeedButton6")->click();
    QCOMPARE(backups, 1);
    // The list is left as it was.
    QCOMPARE(w.ListRows(), before);
    QVERIFY(fake::TakeMessages().isEmpty());
    // Not at the user level.
    AccessLevel = Access::User;
    QTest::keyClick(edit, Qt::Key_Return);
    AccessLevel = Access::None;
    // At the user level the same text makes no backup.
    QCOMPARE(backups, 1);
  }

  void deleteConfirmedDeclinedAndRefused() {
    Started s;
    TForm1& w = *s.w;
    Find<QAction>(w, "actAllOrders")->trigger();
    Find<QTreeView>(w, "ListView1")->clearSelection();
    Find<QAction>(w, "actDelete")->trigger();
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Оберіть потрібне замовлення!"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);

    Select(w, "1");
    fake::QueueAnswer(MsgNo);
    Find<QToolButton>(w, "SpeedButton5")->click();
    shown = fake::TakeMessages();
    QCOMPARE(shown[0].text, QString("Видалити замовлення?"));
    QCOMPARE(shown[0].caption, QString("Видалення"));
    // The question defaults to No, and answering No keeps all five rows.
    QCOMPARE(shown[0].defaultButton, int(MsgNo));
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 5);

    fake::QueueAnswer(MsgYes);
    Find<QToolButton>(w, "SpeedButton5")->click();
    // Yes removes every line of order 1 from the database and one row from the list.
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 4);
    QCOMPARE(
        Rows(s.database.db().IBQuery1, "select count(*) from ZAKAZLIST where NUMZAKAZ=1")[0][0],
        QString("0"));
    fake::TakeMessages();

    // Another workstation is saving an order: the delete waits for its turn.
    {
      // A second connection holds a transaction that has updated ORDERSAVELOCK; the delete cannot
      // finish until that commits 300 ms later, and the check allows 50 ms of slack.
      DataModule other;
      OpenEmbedded(other.IBDatabase1, s.database.path());
      other.IBTransaction1.Start();
      other.IBTransaction1.SetHeld(true);
      other.IBQuery1.Exec("update ORDERSAVELOCK set SAVES = SAVES + 1");
      std::thread elsewhere([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.IBTransaction1.SetHeld(false);
        other.IBTransaction1.Commit();
      });
      Select(w, "3");
      fake::QueueAnswer(MsgYes);
      QElapsedTimer waited;
      waited.start();
      Find<QToolButton>(w, "SpeedButton5")->click();
      QVERIFY(waited.elapsed() >= 250);  // not before the other save ended
      elsewhere.join();
      QCOMPARE(fake::TakeMessages().size(), 1);  // the question only
      QCOMPARE(
          Rows(s.database.db().IBQuery1, "select count(*) from ZAKAZLIST where NUMZAKAZ=3")[0][0],
          QString("0"));
      QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 3);
      other.IBDatabase1.Close();
    }

    // The database refuses: the error is shown and the row still leaves the list.
    Execute(s.database.db(), "create exception E_KEEP 'Замовлення не можна видаляти'");
    Execute(
        s.database.db(),
        "create trigger ZAKAZLIST_KEEP for ZAKAZLIST before delete as begin exception E_KEEP; end");
    Select(w, "2");
    fake::QueueAnswer(MsgYes);
    Find<QToolButton>(w, "SpeedButton5")->click();
    shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, QString("Помилка видалення"));
    QVERIFY(shown[1].text.contains("Замовлення не можна видаляти"));
    QCOMPARE(shown[1].icon, MsgIcon::Error);
    // The row left the list although the database kept it; listing all orders shows it again.
    QCOMPARE(RowCount(Find<QTreeView>(w, "ListView1")), 2);
    Find<QAction>(w, "actAllOrders")->trigger();
    QVERIFY(Numbers(w).contains("2"));
  }

  void periodDialog_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("numbers");
    // Kind 0 is all orders, 1 paid, 2 debts. Both ends count: 2 to 6 March takes orders 1, 2 and 3
    // but not 5 of 7 March. A start after the end finds nothing and says so.
    QTest::newRow("all") << QDate(2026, 3, 2) << QDate(2026, 3, 6) << 0
                         << QStringList{"1", "2", "3"};
    QTest::newRow("paid") << QDate(2026, 2, 1) << QDate(2026, 3, 31) << 1 << QStringList{"2"};
    QTest::newRow("debts") << QDate(2026, 2, 1) << QDate(2026, 3, 6) << 2
                           << QStringList{"4", "1", "3"};
    QTest::newRow("from after to") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << 0 << QStringList{};
  }
  void periodDialog() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, kind);
    QFETCH(QStringList, numbers);
    Started s;
    TForm1& w = *s.w;
    Pick(Find<QComboBox>(w, "ComboBox5"), "По даті");
    // The dialog is a child of the window found by name; the zero timer fires inside the dialog's
    // own event loop once the action opens it, since trigger returns only after the dialog closes.
    TForm27* dialog = Find<TForm27>(w, "TForm27");
    bool checked = false;
    QTimer::singleShot(0, dialog, [&] {
      QCOMPARE(Find<QDateEdit>(*dialog, "DateTimePicker1")->date(), kToday);
      QCOMPARE(Find<QDateEdit>(*dialog, "DateTimePicker2")->date(), kToday);
      QCOMPARE(dialog->windowTitle(), QString("За період"));
      Find<QDateEdit>(*dialog, "DateTimePicker1")->setDate(from);
      Find<QDateEdit>(*dialog, "DateTimePicker2")->setDate(to);
      Find<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(kind);
      checked = true;
      QTest::mouseClick(Find<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
    });
    Find<QAction>(w, "actPeriod")->trigger();
    QVERIFY(checked);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Numbers(w), numbers);
    const auto shown = fake::TakeMessages();
    if (numbers.isEmpty()) {
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0].text, QString("За обраний період замовлень нема"));
      QCOMPARE(shown[0].caption, QString("Інформація"));
    } else {
      QVERIFY(shown.isEmpty());
    }
    QCOMPARE(dialog->Kind(), kind);  // kept for the next opening
  }

  // The card and new-order buttons stay disabled until an editor is set.
  void orderEditorWiring() {
    Started s;
    TForm1& w = *s.w;
    auto* card = Find<QToolButton>(w, "SpeedButton2");
    auto* create = Find<QToolButton>(w, "SpeedButton1");
    QVERIFY(!card->isEnabled());
    QVERIFY(!create->isEnabled());
    FakeEditor editor;
    w.SetOrderEditor(&editor);
    QVERIFY(card->isEnabled());
    create->click();
    QCOMPARE(editor.created, 1);
    Find<QTreeView>(w, "ListView1")->clearSelection();
    card->click();
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Оберіть потрібне замовлення!"));
    QCOMPARE(shown[0].icon, MsgIcon::Warning);
    Select(w, "5");
    card->click();
    QCOMPARE(editor.opened.size(), 1);
    // The identity taken from order 5's row: date, client, both states and number.
    QCOMPARE(editor.opened[0].date, QDate(2026, 3, 7));
    QCOMPARE(editor.opened[0].client, QString("Андрій Бондар"));
    QCOMPARE(editor.opened[0].orderState, QString("Прийняте"));
    QCOMPARE(editor.opened[0].paymentState, QString("Борг"));
    QCOMPARE(editor.opened[0].number, QString("5"));

    // The editor's closing reload: the month, without the car, sorted by the box.
    Find<QAction>(w, "actAllOrders")->trigger();
    Pick(Find<QComboBox>(w, "ComboBox5"), "По сумі боргу");
    static_cast<JournalView&>(w).ReloadAfterOrderEdit();
    // The reload reads the month's list by the filters and sort box, not the all-orders list
    // shown: debts 50, 700, 1200.5.
    QCOMPARE(Numbers(w), (QStringList{"3", "5", "1"}));
    Pick(Find<QComboBox>(w, "ComboBox1"), "Іван Петренко");
    Find<QAction>(w, "actAllOrders")->trigger();
    static_cast<JournalView&>(w).ReloadAfterOrderEdit();
    // With one client the reload still ignores the car: order 1 only.
    QCOMPARE(Numbers(w), QStringList{"1"});
  }

  void functionKeysOpenTheEditor() {
    Started s;
    TForm1& w = *s.w;
    FakeEditor editor;
    w.SetOrderEditor(&editor);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Find<QLineEdit>(w, "Edit1")->setFocus();
    // F2 creates an order with focus in the search box; F3 with focus in the list opens the
    // selected order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(editor.created, 1);
    Select(w, "5");
    Find<QTreeView>(w, "ListView1")->setFocus();
    QTest::keyClick(Find<QTreeView>(w, "ListView1"), Qt::Key_F3);
    QCOMPARE(editor.opened.size(), 1);
  }

  void toMailList() {
    Started s;
    TForm1& w = *s.w;
    Find<QAction>(w, "actAllOrders")->trigger();
    Find<QTreeView>(w, "ListView1")->clearSelection();
    Find<QAction>(w, "actToMail")->trigger();
    QCOMPARE(fake::TakeMessages()[0].icon, MsgIcon::Error);
    Select(w, "1");
    fake::QueueAnswer(MsgYes);
    Find<QAction>(w, "actToMail")->trigger();
    // Yes adds order 1's three lines, each formatted as MailLine does.
    QCOMPARE(w.MailLines().size(), 3);
    QCOMPARE(w.MailLines()[0], QString("Фільтр масляний Bosch K-77 - 2 шт."));
    fake::QueueAnswer(MsgNo);
    Find<QAction>(w, "actToMail")->trigger();
    // No adds nothing.
    QCOMPARE(w.MailLines().size(), 3);
    QVERIFY(!Find<QAction>(w, "actSend")->isEnabled());
  }

  void otherCommands() {
    Started s;
    TForm1& w = *s.w;
    fake::QueueAnswer(MsgNo);
    Find<QToolButton>(w, "SpeedButton14")->click();
    auto shown = fake::TakeMessages();
    QCOMPARE(shown[0].text, QString("Закінчити роботу з програмою?"));
    QCOMPARE(shown[0].caption, QString("Запит"));
    QVERIFY(w.isVisible());
    Find<QAction>(w, "actHomePage")->trigger();
    w.activateWindow();  // F1 is a key of the window
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The home page entry starts the "url" program.
    QCOMPARE(fake::TakeStarted()[0].program, QString("url"));
    // No help file, and no guide beside this test's program: a box says
    // where the guide's page should be (tests/program/test_help_key has it).
    QTest::keyClick(&w, Qt::Key_F1);
    QVERIFY(fake::TakeStarted().isEmpty());
    shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.startsWith("Посібник користувача не знайдено: "));
    QVERIFY(shown[0].text.endsWith(QDir::toNativeSeparators("/guide/orders.html")));
    QFile help("Help.chm");
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(fake::TakeStarted().size(), 1);
    // The calculator button stays disabled while no calculator is on the PATH.
    QVERIFY(!Find<QToolButton>(w, "SpeedButton13")->isEnabled());  // no calculator on PATH
    fake::SetProgramsOnPath({"galculator"});
    // Installed while the program runs: found when the menu "Сервіс" opens.
    QMenu* service = nullptr;
    for (QMenu* m : Find<QMenuBar>(w, "MainMenu1")->findChildren<QMenu*>())
      if (m->title() == "Сервіс") service = m;
    QVERIFY(service);
    // Opening the "Сервіс" menu looks again, so the calculator found now enables both the button
    // and the menu item; a new window finds it at once.
    emit service->aboutToShow();
    QVERIFY(Find<QToolButton>(w, "SpeedButton13")->isEnabled());
    QVERIFY(Find<QAction>(w, "actCalc")->isEnabled());
    TForm1 second;
    QVERIFY(Find<QAction>(second, "actCalc")->isEnabled());
    Find<QAction>(second, "actCalc")->trigger();
    QCOMPARE(fake::TakeStarted()[0].program, QString("galculator"));
  }

  void layoutAndResize() {
    Started s;
    TForm1& w = *s.w;
    // The list fills the window but for 25 pixels of width and 178 of height; shrinking to 800 by
    // 300 stops at 1024 by 372.
    QCOMPARE(Find<QTreeView>(w, "ListView1")->width(), 1024 - 25);
    QCOMPARE(Find<QTreeView>(w, "ListView1")->height(), 597 - 178);
    w.resize(1200, 700);
    QCOMPARE(Find<QTreeView>(w, "ListView1")->size(), QSize(1175, 522));
    w.resize(800, 300);
    QCOMPARE(w.size(), QSize(1024, 372));
    QCOMPARE(Find<QTreeView>(w, "ListView1")->model()->columnCount(), 8);
    QCOMPARE(Find<QTreeView>(w, "ListView1")->model()->headerData(2, Qt::Horizontal).toString(),
             QString("Cума"));
    QCOMPARE(Find<QTreeView>(w, "ListView1")->columnWidth(1), 210);
    QCOMPARE(Find<QToolButton>(w, "SpeedButton9")->width(), 79);
    QCOMPARE(Find<QToolButton>(w, "SpeedButton1")->toolTip(), QString("Створити замовлення - F2"));
    QCOMPARE(Find<QAction>(w, "actDueToday")->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(Find<QComboBox>(w, "ComboBox3")->count(), 12);
  }

  void keysRunTheirCommands() {
    Started s;
    TForm1& w = *s.w;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Pick(Find<QComboBox>(w, "ComboBox5"), "По даті");
    // F4 lists all debts, F5 the paid orders, Ctrl+Q asks to quit.
    QTest::keyClick(&w, Qt::Key_F4);
    QCOMPARE(Numbers(w), (QStringList{"4", "1", "3", "5"}));
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(Numbers(w), QStringList{"2"});
    fake::QueueAnswer(MsgNo);
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(fake::TakeMessages()[0].text, QString("Закінчити роботу з програмою?"));
  }

  void uncaughtErrorsShowInAnOrvelaBox() {
    TestFolder folder;
    // RunGuarded returns false when the call throws and shows the error in one box; the busy
    // cursor is released while unwinding.
    QVERIFY(!RunGuarded([] {
      const BusyCursor busy;
      throw DatabaseError("Немає зв'язку");
    }));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(RunGuarded([] {}));
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Немає зв'язку"));
    QCOMPARE(shown[0].caption, QString("Orvela"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
  }

  // A command carried out by another folder's window comes in through
  // SetCommand: its menu item, its toolbar button and its key start it.
  void commandWiring() {
    Started s;
    TForm1& w = *s.w;
    auto* button = Find<QToolButton>(w, "SpeedButton10");
    auto* action = Find<QAction>(w, "actClientsDir");
    QVERIFY(!button->isEnabled());
    QVERIFY(!action->isEnabled());
    int opened = 0;
    // Wiring a command enables its button and menu item together.
    w.SetCommand("actClientsDir", [&opened] { ++opened; });
    QVERIFY(button->isEnabled());
    QVERIFY(action->isEnabled());
    button->click();
    QCOMPARE(opened, 1);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F9);
    QCOMPARE(opened, 2);
    // A second wiring replaces the first instead of running both.
    int replaced = 0;
    w.SetCommand("actClientsDir", [&replaced] { ++replaced; });
    action->trigger();
    QCOMPARE(opened, 2);
    QCOMPARE(replaced, 1);
    // An error of the command is shown, not thrown out of the event loop.
    w.SetCommand("actClientsDir", [] { throw std::runtime_error("немає з'єднання"); });
    action->trigger();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains("немає з'єднання"));
  }

  void profitStatisticsWiring() {
    Started s;
    TForm1& w = *s.w;
    auto* button = Find<QToolButton>(w, "SpeedButton12");
    auto* action = Find<QAction>(w, "actProfit");
    QVERIFY(!button->isEnabled());
    QVERIFY(!action->isEnabled());
    FakeProfit profit;
    w.SetProfitStatistics(&profit);
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QString("Прибуток"));
    QCOMPARE(button->toolTip(), QString("Статистика по прибутку - F11"));
    button->click();
    QCOMPARE(profit.opened, 1);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F11));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F11);
    QCOMPARE(profit.opened, 2);

    // An ordinary user reaches neither the button nor the menu item.
    TForm1 user;
    // The access level is set only while the window is shown, so the restrictions are fixed at its
    // first showing.
    user.SetProfitStatistics(&profit);
    WriteSetting("Security", "2");
    AccessLevel = Access::User;
    user.show();
    AccessLevel = Access::None;
    QVERIFY(!Find<QToolButton>(user, "SpeedButton12")->isEnabled());
    QVERIFY(!Find<QAction>(user, "actProfit")->isVisible());
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void userLevelRestrictions() {
    TestFolder folder;
    TestDatabase t(folder.path());
    AddShop(t.db(), false);
    // Delete and restore disappear, profit is disabled, the all-debts button stays.
    WriteSetting("Security", "2");  // no login window yet: set the level by hand
    AccessLevel = Access::User;
    TForm1 w;
    w.show();
    AccessLevel = Access::None;
    QVERIFY(!Find<QToolButton>(w, "SpeedButton12")->isEnabled());
    QVERIFY(!Find<QToolButton>(w, "SpeedButton5")->isEnabled());
    QVERIFY(!Find<QAction>(w, "actDelete")->isVisible());
    QVERIFY(!Find<QAction>(w, "actRestore")->isVisible());
    QVERIFY(Find<QToolButton>(w, "SpeedButton3")->isEnabled());
  }

  // A search that fails (the link is gone) leaves no hourglass behind.
  // The long lists are read off the window's thread: the status bar says so
  // and Esc cancels the statement in the engine, leaving the list as it was;
  // the next reading works as before.
  void longListsCancelWithEscape_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("rows");
    QTest::newRow("all orders") << "actAllOrders" << 5;
    QTest::newRow("all debts") << "actAllDebts" << 4;
    QTest::newRow("paid") << "actPaid" << 1;
    QTest::newRow("search") << "search" << 7;
  }
  void longListsCancelWithEscape() {
    QFETCH(QString, command);
    QFETCH(int, rows);
    Started s;
    TForm1& w = *s.w;
    auto* list = Find<QTreeView>(w, "ListView1");
    const QList<JournalRow> before = w.ListRows();
    // The list before must differ in size from the full result, or its restoring could not be told
    // apart.
    QVERIFY(!before.isEmpty() && before.size() != rows);
    Find<QLineEdit>(w, "Edit1")->setText("омега");
    const auto run = [&] {
      if (command == "search")
        Find<QToolButton>(w, "SpeedButton6")->click();
      else
        Find<QAction>(w, qPrintable(command))->trigger();
    };
    bool slow = true;
    // While slow, each read first runs a four-way join of RDB$FIELDS that runs far longer than the
    // test; Esc at 600 ms must cancel it in the engine.
    w.SetListReader([&slow](const ListStatement& list) {
      DbQuery& q = Db().IBQuery1;
      if (slow) {
        // A statement that runs for far longer than any test.
        q.Select("select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d");
        q.Close();
      }
      return ReadList(list);
    });
    QString working;
    QTimer::singleShot(600, &w, [&] {
      working = w.statusBar()->currentMessage();
      QTest::keyClick(list, Qt::Key_Escape);
    });
    QElapsedTimer timer;
    timer.start();
    run();
    // Returning within 10 s shows the statement was cancelled, not waited out.
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(working, QString("Завантаження... (Esc — скасувати)"));
    QCOMPARE(w.statusBar()->currentMessage(), QString("Завантаження скасовано"));
    QCOMPARE(w.ListRows(), before);
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());

    // Now the reader goes straight to the list, which gets the command's full row count.
    slow = false;
    run();
    QCOMPARE(RowCount(list), rows);
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void failingSearchRestoresTheCursor() {
    Started s;
    TForm1& w = *s.w;
    // Closing the database makes the search fail: one error box, and the busy cursor is gone.
    s.database.db().IBDatabase1.Close();
    auto* search = Find<QLineEdit>(w, "Edit1");
    search->setText("Фільтр");
    QTest::keyClick(search, Qt::Key_Return);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QString("Orvela"));
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // "Курс", Ctrl+K, "Календар" and "Про програму..." run the commands the
  // program wires in (their windows: test_service_journal); unwired, they
  // wait disabled.
  void smallWindowCommandsAreWiredIn() {
    Started s;
    TForm1& w = *s.w;
    // Button 8 runs "actRate", as do Ctrl+K and the menu item.
    QVERIFY(!Find<QToolButton>(w, "SpeedButton8")->isEnabled());
    QStringList ran;
    for (const char* action : {"actRate", "actCalendar", "actAbout"}) {
      QVERIFY2(!Find<QAction>(w, action)->isEnabled(), action);
      w.SetCommand(action, [&ran, action] { ran << action; });
    }
    QVERIFY(Find<QToolButton>(w, "SpeedButton8")->isEnabled());
    Find<QToolButton>(w, "SpeedButton8")->click();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier);
    Find<QAction>(w, "actCalendar")->trigger();
    Find<QAction>(w, "actAbout")->trigger();
    QCOMPARE(ran, (QStringList{"actRate", "actRate", "actCalendar", "actAbout"}));
    QVERIFY(fake::TakeMessages().isEmpty());
  }
};

ORVELA_TEST_MAIN(JournalWindowTest)
#include "test_journal_window.moc"
