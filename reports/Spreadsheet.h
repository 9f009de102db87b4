// A spreadsheet described as data (name, widths, styled areas, cells, page
// setup) and written as an .xlsx file. Every export builds one of these.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace sheet {

enum class Align { General, Left, Centre };

// A style layer: only the settings that are set override what lies below.
struct Style {
  std::optional<QString> fontName;
  std::optional<double> fontSize;
  std::optional<bool> bold;
  std::optional<quint32> fill;  // RGB of a solid fill
  std::optional<bool> border;   // thin continuous line on all four sides
  std::optional<Align> align;
};

// The cyan of the old sixteen-colour palette (its index 8).
inline constexpr quint32 kCyan = 0x00FFFF;

// Number formats, as the program shows amounts and dates.
inline const QString kAmountFormat = QStringLiteral("#,##0.00");
inline const QString kDateFormat = QStringLiteral("dd.mm.yyyy");

// A rectangle of cells, rows and columns from 0, both ends included.
struct Area {
  int firstRow = 0;
  int firstColumn = 0;
  int lastRow = 0;
  int lastColumn = 0;
  Style style;
  bool Contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
};

// "A2:H302" (any letter case) with a style; an inverted range (a last row
// above the first) is empty and styles nothing.
Area Range(const QString& a1Range, Style style);

struct Cell {
  enum Kind { Empty, Text, Number, Date };
  Kind kind = Empty;
  QString text;
  double number = 0;
  QDate date;
  QString format;  // number format of a number; dates use kDateFormat

  static Cell MakeText(const QString& text) { return {Text, text, 0, {}, {}}; }
  static Cell MakeNumber(double value, const QString& format = {}) {
    return {Number, {}, value, {}, format};
  }
  // A null date makes an empty cell.
  static Cell MakeDate(const QDate& date) {
    return date.isValid() ? Cell{Date, {}, 0, date, kDateFormat} : Cell{};
  }
};

struct Sheet {
  QString name;
  QList<double> columnWidths;  // from column A, in character widths
  Style columnStyle;           // of every column with a width
  QList<Area> areas;           // applied in order, later over earlier
  int rowCount = 0;
  // The cells of one row (from column A), asked once per row, in row order;
  // a sheet of many rows builds them on demand instead of holding them all.
  std::function<QList<Cell>(int row)> row;
  int paperSize = 9;  // A4
  bool landscape = false;
  double leftMargin = 0.7, rightMargin = 0.7, topMargin = 0.75, bottomMargin = 0.75;  // inches
  int selectedRow = 0;
  int selectedColumn = 0;
};

// Called every few hundred rows with the rows written so far; false cancels.
using Progress = std::function<bool(int done, int total)>;

// Writes the sheet as an .xlsx file at `path`. Constant-memory mode keeps
// memory flat however many rows there are. Throws FileError with the reason
// when the file cannot be written; returns false when cancelled. Either way
// nothing is left at `path`.
bool WriteSheet(const Sheet& sheet, const QString& path, const Progress& progress = {},
                bool constantMemory = true);

// The text a sheet name may carry: the characters a workbook refuses become
// "_", and it is cut to 31 characters.
QString SafeSheetName(const QString& name);

}  // namespace sheet
