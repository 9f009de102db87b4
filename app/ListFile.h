// Lists saved to plain text files ("caption|sub1|sub2|" per line, Windows-1251,
// CR LF) and read back, as rows of texts (the list windows' side:
// widgets/TreeListFile.h).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of a list: its caption followed by its sub-items.
using ListRow = QStringList;

QByteArray EncodeListRows(const QList<ListRow>& rows);
QList<ListRow> DecodeListRows(const QByteArray& bytes);

// Writes every row (the first cell is the caption). A line break (CR LF or
// LF) inside any cell is written as "|", so it starts a new cell when read
// back; a lone CR stays part of its cell. A plain file is replaced only once the
// whole list is written. Throws FileError naming the file when the file system
// refuses the write.
void SaveListRowsToFile(const QList<ListRow>& rows, const QString& fileName);
