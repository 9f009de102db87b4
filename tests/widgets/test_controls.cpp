// The shared field pieces: the focus moved into a field by Enter or by the
// program, driven by real key events.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/TestSupport.h"
#include "widgets/Controls.h"

namespace {

// A window of a line edit, an editable combo box and a spin box, each showing
// a value, chained by Enter; Enter in the last one counts a save.
struct ChainWindow {
  QDialog window;
  QLineEdit* edit = new QLineEdit(QStringLiteral("2026"), &window);
  QComboBox* combo = new QComboBox(&window);
  QSpinBox* spin = new QSpinBox(&window);
  QLineEdit* last = new QLineEdit(QStringLiteral("0"), &window);
  int saves = 0;

  ChainWindow() {
    auto* layout = new QVBoxLayout(&window);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("Audi"));
    spin->setRange(0, 100000);
    spin->setValue(350);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo),
                       static_cast<QWidget*>(spin), static_cast<QWidget*>(last)})
      layout->addWidget(w);
    new EnterChain(&window, {edit, combo, spin, last}, [this] { ++saves; });
  }
};

}  // namespace

class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  // Every single-line field reached by Enter takes what is typed in place of
  // what it showed, as after Tab; the first one too, focused by the program
  // before the window showed.
  void enterSelectsTheNextFieldsText() {
    ChainWindow w;
    FocusField(w.edit);
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(QApplication::focusWidget(), w.edit);
    QTest::keyClicks(w.edit, "2008");
    QCOMPARE(w.edit->text(), QString("2008"));
    QTest::keyClick(w.edit, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "Opel");
    QCOMPARE(w.combo->currentText(), QString("Opel"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QCOMPARE(w.spin->value(), 7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.last);
    QTest::keyClicks(w.last, "7,5");
    QCOMPARE(w.last->text(), QString("7,5"));
    QTest::keyClick(w.last, Qt::Key_Return);
    QCOMPARE(w.saves, 1);
  }

  // A focus the program moves to the field that already has it (a save that
  // sends the user back) selects its text all the same.
  void focusingTheFocusedFieldSelectsItsText() {
    ChainWindow w;
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edit->setFocus();
    w.edit->setCursorPosition(0);
    QVERIFY(!w.edit->hasSelectedText());
    FocusField(w.edit);
    QTest::keyClicks(w.edit, "1999");
    QCOMPARE(w.edit->text(), QString("1999"));
  }
};

ORVELA_TEST_MAIN(ControlsTest)
#include "test_controls.moc"
