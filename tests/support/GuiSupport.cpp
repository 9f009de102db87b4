#include "tests/support/GuiSupport.h"
#include "widgets/Dialogs.h"

void TypeText(QWidget* to, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : to;
    const QChar c = text[i];
    if (c.unicode() < 0x80) {
      QTest::keyClick(w, char(c.unicode()));
      continue;
    }
    // A character outside the basic plane comes as one key with both halves.
    const qsizetype units =
        c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
    i += units - 1;
  }
}

void Pick(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i < 0) qFatal("no entry %s", qPrintable(text));
  box->setCurrentIndex(i);
  emit box->activated(i);
}

int RowCount(const QAbstractItemView* list) {
  return list->model()->rowCount();
}

QString RowText(const QAbstractItemView* list, int row, int column) {
  return list->model()->index(row, column).data().toString();
}

void SelectRowAt(QAbstractItemView* list, int row) {
  list->setCurrentIndex(list->model()->index(row, 0));
}

QStringList ListTexts(const QAbstractItemView* list, int column) {
  QStringList out;
  for (int i = 0; i < RowCount(list); ++i) out << RowText(list, i, column);
  return out;
}

bool SelectRow(QAbstractItemView* list, int column, const QString& text) {
  for (int i = 0; i < RowCount(list); ++i)
    if (RowText(list, i, column) == text) {
      SelectRowAt(list, i);
      return true;
    }
  return false;
}

QString GridText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

QStringList ShownTexts() {
  QStringList texts;
  for (const fake::ShownMessage& m : fake::TakeMessages()) texts << m.text;
  return texts;
}
