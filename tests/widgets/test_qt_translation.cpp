// The program's application speaks Ukrainian in Qt's own windows too: the
// standard buttons of the file and print dialogs and a field's context menu.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "widgets/ErrorHandler.h"

class QtTranslationTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row pairs a standard button, stored as an int so that it fits a test column, with the
  // Ukrainian label it must show.
  void standardButtonsSpeakUkrainian_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "Скасувати";
    QTest::newRow("save") << int(QDialogButtonBox::Save) << "Зберегти";
    QTest::newRow("open") << int(QDialogButtonBox::Open) << "Відкрити";
    QTest::newRow("close") << int(QDialogButtonBox::Close) << "Закрити";
  }
  void standardButtonsSpeakUkrainian() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
    // The '&' that marks a keyboard accelerator is removed first, so a translation that underlines
    // a letter still matches the plain label.
    QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text().remove(u'&'), text);
  }

  void fieldMenuSpeaksUkrainian() {
    QLineEdit field("Bosch");
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    // A tab separates an action's label from its shortcut; section keeps only the part before the
    // first tab, and '&' is removed as in the buttons.
    for (QAction* a : menu->actions()) texts << a->text().remove(u'&').section(u'\t', 0, 0);
    // Both checks print every label of the menu when they fail, so the untranslated entries can be
    // seen.
    QVERIFY2(texts.contains("Копіювати"), qPrintable(texts.join(", ")));
    QVERIFY2(!texts.contains("Copy"), qPrintable(texts.join(", ")));
  }
};

int main(int argc, char** argv) {
  // The program's own application object is created instead of a plain QApplication, before qExec
  // runs any slot, so every check runs under it.
  OrvelaApplication app(argc, argv);
  QtTranslationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_qt_translation.moc"
