#include "tests/support/GuiSupport.h"

void TypeText(QWidget* to, const QString& text) {
  for (QChar c : text) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : to;
    if (c.unicode() < 0x80)
      QTest::keyClick(w, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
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
