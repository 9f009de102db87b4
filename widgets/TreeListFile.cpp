/*
 * Converts a QTreeWidget's top-level rows to and from ListRow lists with one text per column,
 * leaving the file format to SaveListRowsToFile and DecodeListRows.
 */
#include "widgets/TreeListFile.h"

#include <QFile>
#include <QTreeWidget>

void SaveListToFile(const QTreeWidget* list, const QString& fileName) {
  QList<ListRow> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    ListRow row;
    for (int c = 0; c < item->columnCount(); ++c) row << item->text(c);
    // A row without columns still gets one empty cell, so every ListRow passed on is non-empty.
    if (row.isEmpty()) row << QString();
    rows << row;
  }
  SaveListRowsToFile(rows, fileName);
}

void LoadListFromFile(QTreeWidget* list, const QString& fileName) {
  list->clear();
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return;
  QList<QTreeWidgetItem*> items;
  for (const ListRow& row : DecodeListRows(f.readAll())) {
    auto* item = new QTreeWidgetItem;
    // Each item gets as many columns as its row has cells, so rows may differ in length.
    for (int c = 0; c < row.size(); ++c) item->setText(c, row[c]);
    items << item;
  }
  list->addTopLevelItems(items);
}
