// Reading a supplier's price list file row by row: .xlsx (the first sheet,
// streamed out of its zip container), .xls (through libfreexl) and .csv (its
// separator and encoding found, or as the user set them). No reader holds the
// whole file's rows: a sheet of half a million rows is read in little memory.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>

namespace prices {

enum class FileKind { Xlsx, Xls, Csv };

// What a file is, by its first bytes (a zip container, an OLE2 compound file),
// else by its name; text is read as CSV. Throws FileError ("Файл ... не є
// таблицею ...") for a file that is none of them (binary, empty).
FileKind KindOfFile(const QString& path);

struct CsvFormat {
  QChar separator = u';';
  // "UTF-8" or "Windows-1251".
  QByteArray encoding = "UTF-8";
  bool operator==(const CsvFormat&) const = default;
};

// The separator (';', ',', tab or '|': the one that splits the first lines
// into the same number of fields, most of them) and the encoding (UTF-8 when
// the bytes are valid UTF-8, a BOM counting, else Windows-1251) of a CSV file
// whose first bytes are `head`.
CsvFormat DetectCsvFormat(const QByteArray& head);

// One row of the sheet.
struct SheetRow {
  int number = 0;     // the row's number in the sheet or file, 1 up
  QStringList cells;  // from column A (or the first field) on; may be shorter than others
                      // (empty cells at the row's end are left out)
};

class SheetReader {
 public:
  virtual ~SheetReader() = default;
  // The next row that holds any non-blank cell; false at the end. Cells are
  // text as the sheet shows it: a shared or inline string as stored; a number
  // as the shortest text that reads back to it, with '.' as the decimal point
  // ("12.5", "41", "0.3"); a formula cell as its cached value; a boolean as
  // TRUE or FALSE; an error value (#N/A) as empty. A date stays the number an
  // .xlsx stores ("45688"); an .xls gives it as libfreexl does ("2025-01-31").
  // Throws FileError when the file turns out damaged part way (a truncated
  // container, a part that fails its checksum), never hands out fewer rows.
  virtual bool Next(SheetRow& row) = 0;
  // How far the reading got, for a progress bar: bytes of the file (or of the
  // sheet's stream) read so far, and the total (0 when not known).
  virtual qint64 Done() const = 0;
  virtual qint64 Total() const = 0;
  // The name of the sheet read (the first worksheet of a workbook); empty for CSV.
  virtual QString SheetName() const { return QString(); }
};

// Opens `path` as `KindOfFile` tells. `csv` sets a CSV file's format; without
// it the format is detected. Throws FileError with a message for the user when
// the file cannot be read as a spreadsheet (missing, not a spreadsheet, a
// damaged container, a workbook without sheets).
std::unique_ptr<SheetReader> OpenSheet(const QString& path, const CsvFormat* csv = nullptr);

// The first `count` rows of the file, for the preview.
QList<SheetRow> PreviewRows(const QString& path, int count, const CsvFormat* csv = nullptr);

}  // namespace prices
