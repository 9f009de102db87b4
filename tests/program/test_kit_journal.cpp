// Kits with the journal and the order editor, wired as the program wires
// them: a kit made from "Комплект", found again by its VIN code, and two of
// its parts ticked into a new order that is then saved.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Formats.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "directories/KitOrderWindow.h"
#include "directories/KitPartEditor.h"
#include "directories/KitsWindow.h"
#include "journal/JournalWindow.h"
#include "orders/OrderEditor.h"
#include "orders/OrderMath.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Fills the price cells of one grid row for a count of one: the sums equal the prices, profit is
// sale minus purchase (800 and 1000 give 200), all written by FormatNumber with two decimals, and
// the supplier is set to "Омега".
void Price(TForm3& e, int row, double purchase, double sale) {
  e.SetCellText(row, kColPurchasePrice, FormatNumber(purchase, 2));
  e.SetCellText(row, kColSalePrice, FormatNumber(sale, 2));
  e.SetCellText(row, kColPurchaseSum, FormatNumber(purchase, 2));
  e.SetCellText(row, kColSaleSum, FormatNumber(sale, 2));
  e.SetCellText(row, kColProfit, FormatNumber(sale - purchase, 2));
  e.SetCellText(row, kColSupplier, "Омега");
}

}  // namespace

class KitJournalTest : public QObject {
  Q_OBJECT
 private slots:
  void makeFindAndOrderAKit() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // A currency row "Грн." is made through the database procedure before any window opens, with
    // -1 as its first argument and the three texts bound to the parameters.
    Execute(t.db(), "execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
            {"Грн.", "Гривня", "Україна"});
    // The settings are written before the journal is built; the path names the database file of
    // this test folder.
    WriteSetting("Path", folder.file("bd.fdb"));
    WriteSetting("Security", "0");
    // A fixed clock, so any date the windows take from now is the same on every run.
    fake::SetNow(QDateTime(QDate(2026, 5, 14), QTime(10, 0)));

    // The windows are wired by hand: the editor and the kits window belong to the journal, the
    // journal's "actKit" command opens the kits, and the kit ordering window belongs to the
    // editor.
    TForm1 journal;
    TForm3 editor(&journal, &journal);
    journal.SetOrderEditor(&editor);
    TForm50 kits(&journal);
    journal.SetCommand("actKit", [&] { kits.OpenKits(); });
    TForm52 kitOrdering(&editor);
    editor.SetKitOrdering(&kitOrdering);
    journal.show();
    // Messages left by the first show are taken away, so later checks see only what the steps
    // below produce.
    QVERIFY(journal.FirstShown());
    fake::TakeMessages();

    // "Комплект": a new kit typed into the boxes, three parts added.
    const QStringList parts[] = {{"Фільтр масляний", "Bosch", "F-1"},
                                 {"Колодки гальмівні", "TRW", "K-2"},
                                 {"Свічка запалювання", "NGK", "S-3"}};
    // These steps run only once the kits window opens, inside the click on SpeedButton7 further
    // down; each part registers its own steps on the part editor before SpeedButton1 opens it.
    WhenOpens(kits, [&] {
      Find<QComboBox>(kits, "ComboBox1")->setEditText("TOYOTA CAMRY");
      Find<QComboBox>(kits, "ComboBox2")->setEditText("AA1234BB");
      Find<QLineEdit>(kits, "Edit2")->setText("JTD123");
      for (const QStringList& p : parts) {
        TForm51& e = *kits.PartEditor();
        WhenOpens(e, [&e, p] {
          Find<QComboBox>(e, "ComboBox1")->setEditText(p[0]);
          Find<QComboBox>(e, "ComboBox2")->setEditText(p[1]);
          Find<QLineEdit>(e, "Edit3")->setText(p[2]);
          Find<QPushButton>(e, "BitBtn1")->click();
        });
        Find<QToolButton>(kits, "SpeedButton1")->click();
      }
    });
    Find<QToolButton>(journal, "SpeedButton7")->click();
    // Making the kit shows no message, and each of the three parts becomes its own COMPLEKT row
    // under the VIN code.
    QCOMPARE(ShownTexts(), QStringList());
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from COMPLEKT where VINCODE = 'JTD123'"),
             (QList<QStringList>{{"3"}}));

    // Found again by its VIN code typed in lower case.
    QStringList found;
    // The lower-case "jtd123" still finds the kit; the parts then come back ordered by name, not
    // in the order they were added.
    WhenOpens(kits, [&] {
      Find<QLineEdit>(kits, "Edit2")->setText("jtd123");
      Find<QToolButton>(kits, "SpeedButton6")->click();
      found = ListTexts(Find<QTreeWidget>(kits, "ListView1"));
    });
    Find<QAction>(journal, "actKit")->trigger();
    QCOMPARE(found, (QStringList{"Колодки гальмівні", "Свічка запалювання", "Фільтр масляний"}));

    // "Замовити": one line typed, then two parts of the kit ticked in.
    WhenOpens(editor, [&] {
      Find<QComboBox>(editor, "ComboBox5")->setEditText("Ганна Їжакевич");
      editor.SetCellText(0, kColCode, "A-1");
      editor.SetCellText(0, kColName, "Амортизатор");
      editor.SetCellText(0, kColBrand, "Kayaba");
      editor.SetCellText(0, kColCount, "1");
      Price(editor, 0, 500, 700);
      WhenOpens(kitOrdering, [&] {
        QTreeWidget* list = Find<QTreeWidget>(kitOrdering, "ListView1");
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        list->topLevelItem(2)->setCheckState(0, Qt::Checked);
        Find<QPushButton>(kitOrdering, "BitBtn1")->click();
      });
      Find<QToolButton>(editor, "SpeedButton8")->click();
      Price(editor, 1, 800, 1000);
      Price(editor, 2, 100, 150);
      fake::QueueAnswer(MsgYes);
      Find<QToolButton>(editor, "SpeedButton2")->click();
    });
    Find<QToolButton>(journal, "SpeedButton1")->click();
    QCOMPARE(fake::TakeMessages().last().text, QString("Замовлення збережено"));
    // Lines are sorted by code. The kit lines carry the car as "Toyota camry", although it was
    // typed as "TOYOTA CAMRY"; the hand-typed line has no car.
    QCOMPARE(Rows(t.db().IBQuery1,
                  "select ZCODE, ZNAMES, ZBRAND, ZAUTO, COUNTS from ZAKAZLIST order by ZCODE"),
             (QList<QStringList>{{"A-1", "Амортизатор", "Kayaba", "", "1"},
                                 {"F-1", "Фільтр масляний", "Bosch", "Toyota camry", "1"},
                                 {"K-2", "Колодки гальмівні", "TRW", "Toyota camry", "1"}}));
  }
};

ORVELA_TEST_MAIN(KitJournalTest)
#include "test_kit_journal.moc"
