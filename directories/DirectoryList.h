// The report lists of the directories: how they look, how they fill (in one
// batch), and the row that the commands work on.
#pragma once

#include <QList>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace directories {

struct ListColumn {
  const char* caption;
  int width;
};

// A read-only report list with grid lines and whole-row selection that stays
// visible without the focus; the last column is the hidden record ID.
QTreeWidget* MakeReportList(QWidget* parent, const QList<ListColumn>& columns);

// Replaces the list's rows with `rows` (one text per column) in one batch.
void FillReportList(QTreeWidget* list, const QList<QStringList>& rows);

// The selected row, or null.
QTreeWidgetItem* SelectedRow(const QTreeWidget* list);

// The texts of one row, column by column.
QStringList RowTexts(const QTreeWidgetItem* item);

// Fits every visible column to its content; the ID column stays hidden.
void FitColumns(QTreeWidget* list);

// Sets an object name and hands the widget back, for building from tables.
template <typename W>
W* Named(W* widget, const char* objectName) {
  widget->setObjectName(QLatin1String(objectName));
  return widget;
}

}  // namespace directories
