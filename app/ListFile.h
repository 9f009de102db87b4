// Lists saved to plain text files ("caption|sub1|sub2|" per line, Windows-1251,
// CR LF) and loaded back, plus removing one row of a grid.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTableWidget;

// One row of a list: its caption followed by its sub-items.
using ListRow = QStringList;

QByteArray EncodeListRows(const QList<ListRow>& rows);
QList<ListRow> DecodeListRows(const QByteArray& bytes);

// Writes every row of the list (column 0 is the caption). Throws FileError.
void SaveListToFile(const QTreeWidget* list, const QString& fileName);
// Clears the list, then fills it from the file; a file that cannot be opened
// leaves the list empty and says nothing.
void LoadListFromFile(QTreeWidget* list, const QString& fileName);

// Removes one row of the grid by moving the rows below it up one place.
void DeleteGridRow(QTableWidget* grid, int row);
