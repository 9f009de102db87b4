/*
 * Builds and fills the flat QTreeWidget lists the directory windows use as grids, and keeps a
 * renamed row at its alphabetical place. MakeReportList fixes the look and selection once;
 * FillReportList then replaces the rows wholesale, and KeepInAlphabeticalPlace moves a single row
 * by binary search on the first column.
 */
#include "directories/ListViewTools.h"

#include <QHeaderView>

#include "app/TextOrder.h"

QTreeWidget* MakeReportList(QWidget* parent, const QStringList& captions, const QList<int>& widths,
                            bool showHeader) {
  auto* list = new QTreeWidget(parent);
  list->setColumnCount(int(captions.size()));
  list->setHeaderLabels(captions);
  list->setHeaderHidden(!showHeader);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  // Grid lines between the rows and the columns.
  list->setStyleSheet(
      QStringLiteral("QTreeWidget::item { border-bottom: 1px solid palette(midlight);"
                     " border-right: 1px solid palette(midlight); }"));
  // The selection stays visible while the focus is elsewhere.
  QPalette palette = list->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  list->setPalette(palette);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  // Columns beyond the widths list keep their default width.
  for (int c = 0; c < widths.size(); ++c) {
    if (widths[c] == 0)
      list->setColumnHidden(c, true);
    else
      list->setColumnWidth(c, widths[c]);
  }
  return list;
}

void FillReportList(QTreeWidget* list, const QList<QStringList>& rows, int centredFrom) {
  // Repainting is off while the list is cleared and refilled, then turned back on once.
  list->setUpdatesEnabled(false);
  list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(rows.size());
  for (const QStringList& row : rows) {
    auto* item = new QTreeWidgetItem(row);
    if (centredFrom >= 0)
      for (int c = centredFrom; c < row.size(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
    items << item;
  }
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
}

void KeepInAlphabeticalPlace(QTreeWidget* list, QTreeWidgetItem* item) {
  const bool wasCurrent = list->currentItem() == item;
  const int from = list->indexOfTopLevelItem(item);
  if (from < 0) return;
  // The item is taken out first so the search never compares it with itself.
  list->takeTopLevelItem(from);
  int low = 0;
  int high = list->topLevelItemCount();
  while (low < high) {
    const int mid = (low + high) / 2;
    // The <= moves past equal captions, so the item goes after every row with the same caption:
    // with A, B, B, C and caption B it lands at index 3.
    if (CompareAlphabetically(list->topLevelItem(mid)->text(0), item->text(0)) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  list->insertTopLevelItem(low, item);
  // Taking the item out drops its current state, so it is set back.
  if (wasCurrent) list->setCurrentItem(item);
}

QTreeWidgetItem* SelectedRow(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  // Single selection mode leaves at most one item here.
  return selected.isEmpty() ? nullptr : selected.first();
}
