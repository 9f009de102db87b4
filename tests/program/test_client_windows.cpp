// The journal with the clients' windows, wired as the program wires them: F9
// opens the clients directory and closing it refills the client filter; the
// cars directory refills the car filter of the chosen client; F7 shows the
// card of the selected order's client, or asks for a row first.
#include <QAction>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>

#include "app/Seams.h"
#include "app/Settings.h"
#include "directories/CarsWindow.h"
#include "directories/ClientInfoWindow.h"
#include "directories/ClientsWindow.h"
#include "journal/JournalWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"
#include "widgets/Dialogs.h"

namespace {

void AddClient(DataModule& db, const QString& name) {
  Execute(db, ProcedureCall("PROCCLIENTS", 14),
          {name, " ", " ", " ", " ", " ", "050", " ", " ", " ", " ", " ", " ", 0});
}

}  // namespace

class ClientWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void journalCommands() {
    TestFolder folder;
    TestDatabase t(folder.path());
    WriteSetting("Path", folder.file("bd.fdb"));
    WriteSetting("Security", "0");
    fake::SetNow(QDateTime(QDate(2026, 5, 14), QTime(10, 0)));
    AddClient(t.db(), "Олена");
    Execute(t.db(),
            "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZSOSTJANIE, ZDATE, NUMZAKAZ, PSUMMA, DOLG) "
            "values ('Олена', 'Борг', 'Прийняте', '2026-05-14', 1, 10, 0)");

    TForm1 journal;
    TForm7 clients(&journal, &journal);
    journal.SetCommand("actClientsDir", [&] { clients.OpenDirectory(); });
    TForm53 cars(&journal, &journal);
    journal.SetCommand("actClientCars", [&] { cars.OpenDirectory(); });
    TForm12 card(&journal, &journal);
    journal.SetCommand("actAboutClient", [&] { card.OpenForJournal(); });
    journal.show();
    QVERIFY(journal.FirstShown());
    fake::TakeMessages();
    auto action = [&journal](const char* name) {
      return journal.findChild<QAction*>(QLatin1String(name));
    };
    auto* clientFilter = Find<QComboBox>(journal, "ComboBox1");
    auto* carFilter = Find<QComboBox>(journal, "ComboBox6");

    // A client added while the directory is open shows in the filter after it.
    Pick(clientFilter, "Олена");
    WhenOpens(clients, [&] { AddClient(t.db(), "Андрій"); });
    action("actClientsDir")->trigger();
    QVERIFY(clientFilter->findText("Андрій") > 0);
    QCOMPARE(clientFilter->currentText(), QString("Всі клієнти"));

    // The cars directory: the chosen client's cars in the car filter after it.
    Pick(clientFilter, "Олена");
    QCOMPARE(carFilter->count(), 0);
    WhenOpens(cars, [&] {
      Execute(t.db(),
              "insert into CLIENTSAUTO (CLIENT, MARKA, MODELAUTO) values "
              "('Олена', 'Mazda', '3')");
    });
    action("actClientCars")->trigger();
    QCOMPARE(carFilter->currentText(), QString("Mazda,3,,,,,,,,,,,"));

    // F7: a row first; then the card of its client.
    auto* list = Find<QTreeView>(journal, "ListView1");
    Pick(clientFilter, "Всі клієнти");
    list->clearSelection();
    action("actAboutClient")->trigger();
    QCOMPARE(ShownTexts(), QStringList{"Оберіть клієнта з переліку!"});
    QVERIFY(RowCount(list) > 0);
    SelectRowAt(list, 0);
    QString shownClient;
    WhenOpens(card, [&] {
      shownClient = Find<QTreeWidget>(card, "ListView1")->topLevelItem(0)->text(1);
    });
    action("actAboutClient")->trigger();
    QCOMPARE(shownClient, QString("Олена"));
  }
};

ORVELA_TEST_MAIN(ClientWindowsTest)
#include "test_client_windows.moc"
