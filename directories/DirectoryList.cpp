/*
 * Builds the read-only report lists of the directory windows and reads back the row a command acts
 * on. MakeReportList sets up the columns once, and FillReportList replaces every row in one batch.
 * SelectedRow, RowTexts and FitColumns then work on the filled list. They treat the last column as
 * the record ID.
 */
#include "directories/DirectoryList.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace directories {

QTreeWidget* MakeReportList(QWidget* parent, const QList<ListColumn>& columns) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QStringLiteral("ListView1"));
  list->setColumnCount(int(columns.size()));
  QStringList captions;
  for (const ListColumn& c : columns) captions << QString::fromUtf8(c.caption);
  list->setHeaderLabels(captions);
  for (int i = 0; i < columns.size(); ++i) list->setColumnWidth(i, columns.at(i).width);
  // Only the last column can be hidden, and only when its width is given as 0. For example,
  // {{"Name",185},{"ID",0}} hides column 1.
  list->setColumnHidden(int(columns.size()) - 1, columns.last().width == 0);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsClickable(true);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setItemsExpandable(false);
  list->setSortingEnabled(false);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The second rule keeps the selected row highlighted while the list does not have the focus.
  list->setStyleSheet(QStringLiteral(
      "QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
      "QTreeView::item:selected:!active { background: palette(highlight);"
      " color: palette(highlighted-text); }"));
  return list;
}

void FillReportList(QTreeWidget* list, const QList<QStringList>& rows) {
  // Updates are off while the rows are cleared and added, so the list repaints once, after all
  // items are in.
  list->setUpdatesEnabled(false);
  list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(rows.size());
  for (const QStringList& row : rows) items.append(new QTreeWidgetItem(row));
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
}

QTreeWidgetItem* SelectedRow(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  // With SingleSelection there is at most one selected item.
  return selected.isEmpty() ? nullptr : selected.first();
}

QStringList RowTexts(const QTreeWidgetItem* item) {
  QStringList texts;
  for (int c = 0; c < item->columnCount(); ++c) texts << item->text(c);
  return texts;
}

void FitColumns(QTreeWidget* list) {
  const int last = list->columnCount() - 1;
  for (int c = 0; c < last; ++c) list->resizeColumnToContents(c);
  // The last column is sized only while it is visible, so a hidden ID column keeps its width.
  if (!list->isColumnHidden(last)) list->resizeColumnToContents(last);
}

}  // namespace directories
