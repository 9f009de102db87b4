// The journal and the order editor together, as the program wires them: an
// order typed after "Замовити", saved, shown as one journal row, reopened with
// "Картка", changed and saved again.
#include <QComboBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "app/Formats.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "journal/JournalWindow.h"
#include "orders/OrderEditor.h"
#include "orders/OrderMath.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

const QDate kToday(2026, 5, 14);

void FillLine(TForm3& e, int row, const QString& code, const QString& name, double count,
              double purchase, double sale) {
  e.SetCellText(row, kColCode, code);
  e.SetCellText(row, kColName, name);
  e.SetCellText(row, kColBrand, "Bosch");
  e.SetCellText(row, kColSupplier, "Омега");
  e.SetCellText(row, kColCount, GeneralNumberText(count));
  e.SetCellText(row, kColPurchasePrice, FormatNumber(purchase, 2));
  e.SetCellText(row, kColSalePrice, FormatNumber(sale, 2));
  e.SetCellText(row, kColPurchaseSum, FormatNumber(count * purchase, 2));
  e.SetCellText(row, kColSaleSum, FormatNumber(count * sale, 2));
  e.SetCellText(row, kColProfit, FormatNumber(count * (sale - purchase), 2));
}

// Runs `work` inside the editor once its modal loop has started.
void WhenEditorOpens(TForm3& editor, std::function<void()> work) {
  auto* timer = new QTimer(&editor);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, &editor, [timer, &editor, work] {
    if (!editor.isVisible()) return;
    timer->stop();
    timer->deleteLater();
    work();
    if (editor.isVisible()) {  // a failed step must not leave the test hanging
      for (const auto& m : fake::TakeMessages()) qWarning("shown: %s", qPrintable(m.text));
      editor.done(0);
    }
  });
  timer->start();
}

}  // namespace

class OrderJournalTest : public QObject {
  Q_OBJECT
 private slots:
  void typeSaveReopenChange() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), "execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
            {"Грн.", "Гривня", "Україна"});
    WriteSetting("Path", folder.file("bd.fdb"));
    WriteSetting("Security", "0");
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));

    TForm1 journal;
    TForm3 editor(&journal, &journal);
    journal.SetOrderEditor(&editor);
    journal.show();
    QVERIFY(journal.FirstShown());
    fake::TakeMessages();
    QCOMPARE(RowCount(Find<QTreeView>(journal, "ListView1")), 0);

    // "Замовити": a new order of two lines, saved with Yes.
    bool sawNew = false;
    WhenEditorOpens(editor, [&] {
      sawNew = editor.Mode() == EditMode::New;
      Find<QComboBox>(editor, "ComboBox5")->setEditText("Ганна Їжакевич");
      FillLine(editor, 0, "K1", "Колодки гальмівні", 1, 800, 1000);
      FillLine(editor, 1, "F2", "Фільтр масляний", 2, 100, 150.5);
      fake::QueueAnswer(MsgYes);
      Find<QToolButton>(editor, "SpeedButton2")->click();
    });
    journal.findChild<QToolButton*>("SpeedButton1")->click();
    QVERIFY(sawNew);
    QVERIFY(!editor.isVisible());
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.last().text, QString("Замовлення збережено"));

    // One journal row for the order, with the sum of its lines.
    QCOMPARE(RowCount(Find<QTreeView>(journal, "ListView1")), 1);
    QTreeView* list = Find<QTreeView>(journal, "ListView1");
    QCOMPARE(RowText(list, 0, journal::kClient), QString("Ганна Їжакевич"));
    QCOMPARE(ParseNumber(RowText(list, 0, journal::kSum)), 1301.0);
    QCOMPARE(RowText(list, 0, journal::kDate), FormatDate(kToday));

    // "Картка": the order comes back; one more filter bought, saved again.
    SelectRowAt(list, 0);
    bool sawLines = false;
    WhenEditorOpens(editor, [&] {
      sawLines = editor.Mode() == EditMode::Change &&
                 editor.CellText(0, kColName) == "Колодки гальмівні" &&
                 editor.CellText(1, kColName) == "Фільтр масляний";
      FillLine(editor, 1, "F2", "Фільтр масляний", 3, 100, 150.5);
      fake::QueueAnswer(MsgYes);
      Find<QToolButton>(editor, "SpeedButton2")->click();
    });
    journal.findChild<QToolButton*>("SpeedButton2")->click();
    QVERIFY(sawLines);
    QCOMPARE(RowCount(Find<QTreeView>(journal, "ListView1")), 1);
    QCOMPARE(ParseNumber(RowText(Find<QTreeView>(journal, "ListView1"), 0, journal::kSum)), 1451.5);
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST"), (QList<QStringList>{{"2"}}));
  }
};

ORVELA_TEST_MAIN(OrderJournalTest)
#include "test_order_journal.moc"
