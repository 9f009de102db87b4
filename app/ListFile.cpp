#include "app/ListFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTableWidget>
#include <QTreeWidget>
#include <cerrno>

#include "app/Cp1251.h"
#include "app/Errors.h"
#include "app/FileWrites.h"

QByteArray EncodeListRows(const QList<ListRow>& rows) {
  QString text;
  for (const ListRow& row : rows) {
    for (const QString& cell : row) {
      // A line break inside any cell, the caption too, would split the row: it
      // becomes "|". A lone CR is no line break here (lines end in LF) and stays.
      QString written = cell;
      written.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
      written.replace(u'\n', u'|');
      text += written;
      text += u'|';
    }
    if (row.isEmpty()) text += u'|';
    text += QStringLiteral("\r\n");
  }
  return EncodeCp1251(text);
}

QList<ListRow> DecodeListRows(const QByteArray& bytes) {
  QString text = DecodeCp1251(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QList<ListRow> rows;
  rows.reserve(lines.size());
  for (const QString& line : lines) {
    int bar = line.indexOf(u'|');
    ListRow row;
    row << (bar < 0 ? QString() : line.left(bar));
    QString rest = bar < 0 ? line : line.mid(bar + 1);
    if (rest.endsWith(u'|')) rest.chop(1);
    if (!rest.isEmpty() || (bar >= 0 && line.size() > bar + 1)) row << rest.split(u'|');
    rows << row;
  }
  return rows;
}

void SaveListToFile(const QTreeWidget* list, const QString& fileName) {
  QList<ListRow> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    ListRow row;
    for (int c = 0; c < item->columnCount(); ++c) row << item->text(c);
    if (row.isEmpty()) row << QString();
    rows << row;
  }
  SaveListRowsToFile(rows, fileName);
}

void SaveListRowsToFile(const QList<ListRow>& rows, const QString& fileName) {
  const QByteArray bytes = EncodeListRows(rows);
  auto failWith = [&](const QFileDevice& f) {
    const int error = errno;
    throw FileError(
        WriteFailureText(fileName, f, error,
                         QCoreApplication::translate("ListFile", "Не вдалося записати файл %1")
                             .arg(QDir::toNativeSeparators(fileName)),
                         bytes.size()));
  };

  const QFileInfo info(fileName);
  if (info.exists() && !info.isFile()) {
    // A device or pipe cannot be replaced by renaming a new file over it: it is
    // written in place, and every refusal on the way counts.
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failWith(f);
    if (f.write(bytes) != bytes.size() || !f.flush()) failWith(f);
    f.close();
    if (f.error() != QFileDevice::NoError) failWith(f);
    return;
  }
  // A plain file is written beside its old self and put in its place only once
  // whole, so a failed write never leaves half a list behind.
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly)) failWith(f);
  if (f.write(bytes) != bytes.size()) failWith(f);
  if (!f.commit()) failWith(f);
}

void LoadListFromFile(QTreeWidget* list, const QString& fileName) {
  list->clear();
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return;
  QList<QTreeWidgetItem*> items;
  for (const ListRow& row : DecodeListRows(f.readAll())) {
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < row.size(); ++c) item->setText(c, row[c]);
    items << item;
  }
  list->addTopLevelItems(items);
}

void DeleteGridRow(QTableWidget* grid, int row) {
  if (row < 0 || row >= grid->rowCount()) return;
  grid->selectRow(row);
  for (int r = row; r + 1 < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c) {
      QTableWidgetItem* below = grid->item(r + 1, c);
      QString text = below ? below->text() : QString();
      if (QTableWidgetItem* here = grid->item(r, c))
        here->setText(text);
      else if (!text.isEmpty())
        grid->setItem(r, c, new QTableWidgetItem(text));
    }
  grid->setRowCount(grid->rowCount() - 1);
}
