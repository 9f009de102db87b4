/*
 * Drives and inspects Qt widgets for tests: keystrokes go to whichever widget holds focus, combo
 * entries are chosen by text and announced through activated, and item views are read and selected
 * through their models by row index. MisplacedControls gathers the visible standalone controls of
 * a window in window coordinates. It then checks each one against the window, against its own
 * ancestors and against every later control. OpeningLayoutFaults shows the window first, so those
 * geometries are the real opening ones, and adds a size check.
 */
#include "tests/support/GuiSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>

#include "widgets/Dialogs.h"

void TypeText(QWidget* to, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Focus is looked up again before every character, because a key can move it (an editor
    // opening in a grid cell); `to` is used only while no widget has focus.
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : to;
    const QChar c = text[i];
    // ASCII goes through keyClick, which derives key code and text from the char; anything else is
    // sent as Qt::Key_unknown carrying the text itself, e.g. 'ї' as one unit, an emoji as its two
    // surrogates together.
    if (c.unicode() < 0x80) {
      QTest::keyClick(w, char(c.unicode()));
      continue;
    }
    // A character outside the basic plane comes as one key with both halves.
    const qsizetype units =
        c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
    // Skips the low surrogate just sent, so a pair is never split into two keys.
    i += units - 1;
  }
}

void Pick(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i < 0) qFatal("no entry %s", qPrintable(text));
  box->setCurrentIndex(i);
  // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so it is
  // emitted here to reach the handlers a real pick reaches.
  emit box->activated(i);
}

int RowCount(const QAbstractItemView* list) {
  // Counts only top-level rows of the model (default parent), so tree children are neither counted
  // nor read by the helpers below.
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
  // A cell with no item reads as an empty string.
  return item ? item->text() : QString();
}

QStringList ShownTexts() {
  QStringList texts;
  for (const fake::ShownMessage& m : fake::TakeMessages()) texts << m.text;
  return texts;
}

namespace {

bool IsControl(const QWidget* w) {
  // Labels count only when they show text; empty ones are left out.
  if (auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// A part of a composite control: inside a list, a grid, a box, a scroll bar
// or a tab bar.
bool IsPart(const QWidget* w, const QWidget* window) {
  // The walk stops below the window, so the window itself never marks a widget as a part.
  for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QComboBox*>(up) ||
        qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QScrollBar*>(up) ||
        qobject_cast<const QTabBar*>(up))
      return true;
  return false;
}

// The widget between `w` and the window that shows only part of it (a group
// box or a page too small for what it holds), or none.
const QWidget* ClippingParent(const QWidget* w, const QWidget* window) {
  // Both rectangles are in window coordinates; e.g. a 50x20 field at (30,10) inside a 60x40 group
  // box at (0,0) ends at x 80, is not contained, and the box is returned. The nearest such
  // ancestor wins.
  const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
  for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
    if (!QRect(up->mapTo(window, QPoint(0, 0)), up->size()).contains(place)) return up;
  return nullptr;
}

QString NameOf(const QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  return QStringLiteral("%1 \"%2\"").arg(w->objectName(), text);
}

}  // namespace

QStringList MisplacedControls(const QWidget* window) {
  QList<std::pair<const QWidget*, QRect>> controls;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || !IsControl(w) || IsPart(w, window)) continue;
    controls.append({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
  }
  QStringList out;
  for (qsizetype i = 0; i < controls.size(); ++i) {
    const auto& [w, place] = controls.at(i);
    // A control outside the window is not also checked for clipping; one inside may still be
    // reported for overlaps.
    if (!window->rect().contains(place))
      out << QStringLiteral("%1: outside the window").arg(NameOf(w));
    else if (const QWidget* clip = ClippingParent(w, window))
      out << QStringLiteral("%1: cut off by %2").arg(NameOf(w), clip->objectName());
    // Each pair is compared once (j > i), so an overlap is reported once, under the control found
    // first.
    for (qsizetype j = i + 1; j < controls.size(); ++j)
      if (place.intersects(controls.at(j).second))
        out << QStringLiteral("%1: over %2").arg(NameOf(w), NameOf(controls.at(j).first));
  }
  return out;
}

QStringList OpeningLayoutFaults(QWidget* window) {
  window->show();
  // Geometry is only meaningful once the window is exposed; if that times out, no layout check
  // runs.
  if (!QTest::qWaitForWindowExposed(window)) return {QStringLiteral("the window never showed")};
  QStringList faults = MisplacedControls(window);
  // Strictly greater, so a window of exactly 1280x760 passes.
  if (window->width() > 1280 || window->height() > 760)
    faults << QStringLiteral("the window is %1x%2").arg(window->width()).arg(window->height());
  return faults;
}
