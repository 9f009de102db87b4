// The clients the user picks from stand in one order in every window: the
// journal's client filter, the order editor's client box, a document's
// recipients, the car editor's client box and the clients directory sorted by
// name all show the alphabet's order, є, і, ї and ґ in their places and
// letter case aside.
#include <QComboBox>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/Seams.h"
#include "app/Settings.h"
#include "app/TextOrder.h"
#include "directories/CarEditor.h"
#include "directories/ClientsWindow.h"
#include "documents/InvoiceEditor.h"
#include "journal/JournalWindow.h"
#include "orders/OrderEditor.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"

namespace {

void AddClient(DataModule& db, const QString& name) {
  Execute(db, ProcedureCall("PROCCLIENTS", 14),
          {name, " ", " ", " ", " ", " ", "050", " ", " ", " ", " ", " ", " ", 0});
}

// The entries of a box after its first one (the prompt or "Всі клієнти").
QStringList EntriesAfterFirst(const QComboBox* box) {
  QStringList entries;
  for (int i = 1; i < box->count(); ++i) entries << box->itemText(i);
  return entries;
}

}  // namespace

class ClientOrderTest : public QObject {
  Q_OBJECT
 private slots:
  void everyPickListShowsTheOneOrder() {
    TestFolder folder;
    TestDatabase t(folder.path());
    WriteSetting("SortClients", "1");
    // Stored out of order, so that no window gets the order from the table.
    const QStringList stored{"ґава",   "Іван", "їжак", "Євген", "Ярема",
                             "яблуко", "Ігор", "Аня",  "БОРИС", "борис"};
    for (const QString& name : stored) AddClient(t.db(), name);
    const QStringList expected{"Аня",  "БОРИС", "борис", "ґава",   "Євген",
                               "Іван", "Ігор",  "їжак",  "яблуко", "Ярема"};
    QStringList shared = stored;
    std::sort(shared.begin(), shared.end(), AlphabeticallyBefore);
    QCOMPARE(shared, expected);

    TForm1 journal;
    journal.RefillClientFilter();  // as the clients directory asks on closing
    auto* filter = Find<QComboBox>(journal, "ComboBox1");
    QCOMPARE(filter->itemText(0), QString("Всі клієнти"));
    QCOMPARE(EntriesAfterFirst(filter), expected);

    TForm3 order(&journal);
    order.PrepareNew();
    Find<QToolButton>(order, "SpeedButton10")->click();
    auto* orderClient = Find<QComboBox>(order, "ComboBox5");
    QCOMPARE(orderClient->itemText(0), QString("Клієнт"));
    QCOMPARE(EntriesAfterFirst(orderClient), expected);

    TForm21 invoice(nullptr);
    invoice.PrepareNew();
    auto* recipients = Find<QComboBox>(invoice, "ComboBox1");
    QCOMPARE(recipients->itemText(0), QString("Клієнт"));
    QCOMPARE(EntriesAfterFirst(recipients), expected);

    TForm54 carEditor;
    carEditor.Prepare(EditMode::New);
    auto* carClient = Find<QComboBox>(carEditor, "ComboBox1");
    QCOMPARE(carClient->itemText(0), QString("Клієнт"));
    QCOMPARE(EntriesAfterFirst(carClient), expected);

    // The clients directory by name (SortClients "1"); "0" keeps the order
    // the clients were stored in.
    TForm7 directory(&journal);
    directory.show();
    auto* list = Find<QTreeWidget>(directory, "ListView1");
    QCOMPARE(ListTexts(list), expected);
    directory.hide();
    WriteSetting("SortClients", "0");
    directory.show();
    QCOMPARE(ListTexts(list), stored);
    directory.hide();
    QCOMPARE(ShownTexts(), QStringList());
  }
};

ORVELA_TEST_MAIN(ClientOrderTest)
#include "test_client_order.moc"
