// The shared field pieces: the focus moved into a field by Enter or by the
// program, driven by real key events.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "app/Seams.h"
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

  // A number field refuses the characters it does not take and nothing else:
  // editing keys and shortcuts work as in any field, a paste goes in as far
  // as the rule takes all of it.
  void filteredFieldKeepsItsEditingKeys_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("keys");  // typed text, or one of the named keys below
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("result");
    QTest::newRow("Home, Delete") << "0" << "<Home><Delete>" << "" << "";
    QTest::newRow("Ctrl+A, 5") << "0" << "<End><CtrlA>5" << "" << "5";
    QTest::newRow("Backspace") << "12" << "<End><Backspace>" << "" << "1";
    QTest::newRow("letters refused") << "1" << "<End>x2y" << "" << "12";
    QTest::newRow("full stop is the comma") << "" << "7.5" << "" << "7,5";
    QTest::newRow("one comma only") << "" << "7,5,2" << "" << "7,52";
    QTest::newRow("paste of a number") << "" << "<Paste>" << "12.5" << "12,5";
    QTest::newRow("paste of a text refused") << "3" << "<End><Paste>" << "1 грн" << "3";
  }
  void filteredFieldKeepsItsEditingKeys() {
    QFETCH(QString, shown);
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, result);
    fake::Install();
    fake::SetClipboard(clipboard);
    QDialog window;
    auto* edit = new QLineEdit(shown, &window);
    FilterTypedChars(edit, NumberChars(true));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->deselect();
    const QMap<QString, QKeyCombination> named = {
        {"<Home>", Qt::Key_Home},
        {"<End>", Qt::Key_End},
        {"<Delete>", Qt::Key_Delete},
        {"<Backspace>", Qt::Key_Backspace},
        {"<CtrlA>", Qt::ControlModifier | Qt::Key_A},
        {"<Paste>", Qt::ControlModifier | Qt::Key_V}};
    for (int at = 0; at < keys.size();) {
      const int close = keys.indexOf(u'>', at);
      if (keys.at(at) == u'<' && close > at) {
        const QKeyCombination key = named.value(keys.mid(at, close - at + 1));
        QTest::keyClick(edit, key.key(), key.keyboardModifiers());
        at = close + 1;
      } else {
        QTest::keyClicks(edit, keys.mid(at, 1));
        ++at;
      }
    }
    QCOMPARE(edit->text(), result);
    // Escape is the window's: it closes it from the filtered field.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
  }
};

ORVELA_TEST_MAIN(ControlsTest)
#include "test_controls.moc"
