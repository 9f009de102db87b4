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

// Writes every row of the list (column 0 is the caption). A line break (CR LF
// or LF) inside any cell is written as "|", so it starts a new cell when read
// back; a lone CR stays part of its cell. A plain file is replaced only once the
// whole list is written. Throws FileError naming the file when the file system
// refuses the write.
void SaveListToFile(const QTreeWidget* list, const QString& fileName);
// The same for rows at hand.
void SaveListRowsToFile(const QList<ListRow>& rows, const QString& fileName);
// Clears the list, then fills it from the file; a file that cannot be opened
// leaves the list empty and says nothing. Lines end in CR LF or LF; a lone CR
// inside a line stays part of its cell.
void LoadListFromFile(QTreeWidget* list, const QString& fileName);

// Removes one row of the grid by moving the rows below it up one place.
void DeleteGridRow(QTableWidget* grid, int row);
