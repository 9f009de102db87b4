// Helpers for tests that drive windows through their controls: finding a
// control by its name, typing, choosing entries, reading lists and grids, and
// the message boxes the fake seams answered.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

// The control named `name` under `root`; the test stops when there is none.
template <typename T>
T* Find(const QObject& root, const char* name) {
  T* child = root.findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no control %s", name);
  return child;
}

// Types text as key presses, Cyrillic and characters outside the basic plane
// (emoji, one key each) included. Each key goes to the widget
// that has the focus at that moment (a grid cell's editor once the first key
// opened it), or to `to` when nothing has it.
void TypeText(QWidget* to, const QString& text);

// Chooses the entry of a combo box as the user does (the activated signal).
void Pick(QComboBox* box, const QString& text);

// Lists read through their models, whether item widgets or model views.
// Column `column` of every row of a list, in list order.
QStringList ListTexts(const QAbstractItemView* list, int column = 0);
// Selects the first row whose column holds `text`; false when there is none.
bool SelectRow(QAbstractItemView* list, int column, const QString& text);
int RowCount(const QAbstractItemView* list);
QString RowText(const QAbstractItemView* list, int row, int column);
// Makes row `row` the current and selected one, as a click does.
void SelectRowAt(QAbstractItemView* list, int row);

QString GridText(const QTableWidget* grid, int row, int column);

// The texts of the message boxes shown since the last call.
QStringList ShownTexts();

// The controls of `window` as it shows now (buttons, fields, boxes, labels
// with text) that lie partly outside it or overlap another such control,
// each as "name: what"; empty when every control is whole and in view.
// Parts of lists, grids and boxes (their own buttons and editors) are not
// controls of their own here.
QStringList MisplacedControls(const QWidget* window);

// Shows `window` at its opening size and gives what MisplacedControls finds
// there, and the window's size when it would not fit a 1280x800 screen
// (its task bar aside); empty when the window opens whole.
QStringList OpeningLayoutFaults(QWidget* window);
