#include "app/ListFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
