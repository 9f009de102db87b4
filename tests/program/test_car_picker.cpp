// The order editor with the client's car picker, as the program wires them:
// "..." on the car column opens the client's cars, and the chosen one lands in
// the cell as one text.
#include <QComboBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "directories/CarPickerWindow.h"
#include "orders/OrderEditor.h"
#include "orders/OrderMath.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"

class CarPickerTest : public QObject {
  Q_OBJECT
 private slots:
  void carGoesIntoTheCurrentCell() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // Sixteen values: client name, city and phone, then the car's fields in the order the cell
    // text joins them.
    Execute(t.db(), ProcedureCall("PROCCLIENTSAUTO", 16),
            {"Олена", "Львів", "0501", "Toyota", "Camry", "", "2015", "AA1234BB", "Синій", "120000",
             "1ZZ", "1,8", "Бензин", "Передній", "Седан", "Зимові шини"});
    // Another client's car, which must not be listed for Олена.
    Execute(t.db(), ProcedureCall("PROCCLIENTSAUTO", 16),
            {"Іван", "", "", "Audi", "A4", "", "", "", "", "", "", "", "", "", "", ""});

    TForm3 editor(nullptr);
    // The picker is parented to the editor and handed to it, so the button opens it.
    TForm55 picker(&editor);
    editor.SetCarPicker(&picker);
    editor.PrepareNew();
    editor.show();
    Find<QComboBox>(editor, "ComboBox5")->setEditText("Олена");
    auto* grid = Find<QTableWidget>(editor, "StringGrid1");
    auto* button = Find<QToolButton>(editor, "BitBtn1");
    // Only the car column shows the button.
    grid->setCurrentCell(2, kColCar);
    QVERIFY(button->isVisible());

    QStringList listed;
    // The click opens the picker and waits there, so a timer polling every 10 ms drives it
    // meanwhile; done(0) closes it if the double-click did not.
    auto* timer = new QTimer(&picker);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, &picker, [&] {
      if (!picker.isVisible()) return;
      timer->stop();
      auto* list = Find<QTreeWidget>(picker, "ListView1");
      listed = ListTexts(list);
      list->setCurrentItem(list->topLevelItem(0));
      emit list->itemDoubleClicked(list->topLevelItem(0), 0);
      if (picker.isVisible()) picker.done(0);
    });
    timer->start();
    button->click();

    QCOMPARE(listed, QStringList{"Toyota"});
    // The fields are joined by commas, the empty one keeping its place.
    QCOMPARE(editor.CellText(2, kColCar),
             QString("Toyota,Camry,,2015,AA1234BB,Синій,120000,1ZZ,1,8,Бензин,Передній,Седан,"
                     "Зимові шини"));
    QCOMPARE(grid->currentRow(), 2);
    // After the choice the cursor moves to the next column, which hides the button.
    QCOMPARE(grid->currentColumn(), kColCar + 1);
    QVERIFY(!button->isVisible());
  }
};

ORVELA_TEST_MAIN(CarPickerTest)
#include "test_car_picker.moc"
