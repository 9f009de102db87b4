/*
 * Copies each cell's text up one row from the removed row down, creating items only where text
 * must land, then drops the last row so the grid shrinks by one.
 */
#include "widgets/GridRows.h"

#include <QTableWidget>

void DeleteGridRow(QTableWidget* grid, int row) {
  if (row < 0 || row >= grid->rowCount()) return;
  grid->selectRow(row);
  for (int r = row; r + 1 < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c) {
      QTableWidgetItem* below = grid->item(r + 1, c);
      // A cell below with no item counts as empty text, so the cell above it is cleared rather
      // than kept.
      QString text = below ? below->text() : QString();
      if (QTableWidgetItem* here = grid->item(r, c))
        here->setText(text);
      else if (!text.isEmpty())
        grid->setItem(r, c, new QTableWidgetItem(text));
    }
  grid->setRowCount(grid->rowCount() - 1);
}
