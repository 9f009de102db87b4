// A list window's list saved to a list file and loaded back (app/ListFile.h
// holds the file format).
#pragma once

#include <QString>

#include "app/ListFile.h"

class QTreeWidget;

// Writes every row of the list as SaveListRowsToFile does (column 0 is the
// caption). Throws FileError naming the file when the file system refuses the
// write.
void SaveListToFile(const QTreeWidget* list, const QString& fileName);
// Clears the list, then fills it from the file; a file that cannot be opened
// leaves the list empty and says nothing. Lines end in CR LF or LF; a lone CR
// inside a line stays part of its cell.
void LoadListFromFile(QTreeWidget* list, const QString& fileName);
