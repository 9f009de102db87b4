// Rows of the windows' string grids.
#pragma once

class QTableWidget;

// Removes one row of the grid by moving the rows below it up one place.
void DeleteGridRow(QTableWidget* grid, int row);
