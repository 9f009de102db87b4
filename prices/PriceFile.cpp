#include "prices/PriceFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "app/Errors.h"
#include "prices/SheetReaders.h"

namespace prices {
namespace {

// How much of a file its kind and a CSV file's format are judged by.
constexpr qint64 kHead = 64 * 1024;

QByteArray ReadHead(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (!QFileInfo::exists(path))
      throw FileError(PriceFileTr("Файлу %1 немає: його перенесли або видалили?").arg(ShownName(path)));
    throw FileError(PriceFileTr("Не вдалося відкрити файл %1: немає доступу до нього.")
                        .arg(ShownName(path)));
  }
  return file.read(kHead);
}

// Whether `bytes` are UTF-8, a sequence cut off at their end allowed (the head
// of a file ends anywhere).
bool IsUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto* e = p + bytes.size();
  while (p < e) {
    const unsigned char c = *p;
    int follow;
    if (c < 0x80) {
      ++p;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < follow; ++i, ++p) {
      if (p == e) return true;
      if ((*p & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

// Text, not a binary file: no control characters but tab, line breaks, form
// feed and the old end-of-file mark (a file named .csv may hold a stray one,
// though never a zero byte).
bool LooksLikeText(const QByteArray& head, bool namedCsv) {
  int control = 0;
  for (char ch : head) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) return false;
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) ++control;
  }
  return control == 0 || (namedCsv && control * 1000 < head.size());
}

// The number of fields of each of the head's records with `separator`, a
// quoted field's separators and line breaks inside it not counting.
QList<int> FieldCounts(const QByteArray& head, char separator) {
  QList<int> counts;
  int fields = 1;
  bool quoted = false;
  bool blank = true;
  bool atFieldStart = true;
  bool justClosed = false;
  for (char c : head) {
    if (quoted) {
      if (c == '"') {
        quoted = false;
        justClosed = true;
      }
      continue;
    }
    if (c == '"' && (atFieldStart || justClosed)) {  // a doubled quote goes on quoting
      justClosed = false;
      quoted = true;
      blank = false;
      atFieldStart = false;
      continue;
    }
    justClosed = false;
    if (c == separator) {
      ++fields;
      blank = false;
      atFieldStart = true;
    } else if (c == '\n') {
      if (!blank) counts.append(fields);
      fields = 1;
      blank = true;
      atFieldStart = true;
    } else {
      if (c != '\r' && c != ' ') blank = false;
      atFieldStart = false;
    }
  }
  // The last line is counted only when whole: the head may end inside it.
  if (!blank && (head.endsWith('\n') || counts.isEmpty())) counts.append(fields);
  if (counts.size() > 50) counts.resize(50);
  return counts;
}

QString NotSpreadsheet(const QString& path) {
  return PriceFileTr("Файл %1 не є таблицею (xlsx, xls або csv).").arg(ShownName(path));
}

}  // namespace

FileKind KindOfFile(const QString& path) {
  const QByteArray head = ReadHead(path);
  if (head.isEmpty())
    throw FileError(PriceFileTr("Файл %1 порожній: у ньому немає таблиці.").arg(ShownName(path)));
  if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return FileKind::Xlsx;
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return FileKind::Xls;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (LooksLikeText(head, suffix == u"csv" || suffix == u"txt")) return FileKind::Csv;
  throw FileError(NotSpreadsheet(path));
}

CsvFormat DetectCsvFormat(const QByteArray& head) {
  CsvFormat format;
  format.encoding = head.startsWith("\xEF\xBB\xBF") || IsUtf8(head) ? "UTF-8" : "Windows-1251";

  // The separator that splits most lines into one and the same number of
  // fields (more than one); of two that split as many lines, the one that
  // makes more fields (a decimal comma inside a ';' file makes fewer).
  int bestLines = 0;
  int bestFields = 0;
  for (char separator : {';', ',', '\t', '|'}) {
    std::map<int, int> linesWith;  // field count -> lines
    for (int fields : FieldCounts(head, separator))
      if (fields > 1) ++linesWith[fields];
    for (const auto& [fields, lines] : linesWith) {
      if (lines > bestLines || (lines == bestLines && fields > bestFields)) {
        bestLines = lines;
        bestFields = fields;
        format.separator = QChar::fromLatin1(separator);
      }
    }
  }
  return format;
}

std::unique_ptr<SheetReader> OpenSheet(const QString& path, const CsvFormat* csv) {
  switch (KindOfFile(path)) {
    case FileKind::Xlsx:
      return OpenXlsxSheet(path);
    case FileKind::Xls:
      return OpenXlsSheet(path);
    case FileKind::Csv:
      break;
  }
  if (csv) return OpenCsvSheet(path, *csv);
  return OpenCsvSheet(path, DetectCsvFormat(ReadHead(path)));
}

QList<SheetRow> PreviewRows(const QString& path, int count, const CsvFormat* csv) {
  QList<SheetRow> rows;
  if (count <= 0) return rows;
  std::unique_ptr<SheetReader> reader = OpenSheet(path, csv);
  SheetRow row;
  while (rows.size() < count && reader->Next(row)) rows.append(std::move(row));
  return rows;
}

}  // namespace prices
