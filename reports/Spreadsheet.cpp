/*
 * Turns a Sheet into an .xlsx file through libxlsxwriter. WriteSheet opens a workbook, gives each
 * column with a width the column format, then asks `sheet.row` once per row in order and writes
 * each cell with a format from Formats. Formats keeps one lxw_format per pair of area bitmask and
 * number format. Page setup and selection are set after the rows, and workbook_close writes the
 * file. A failure goes through Fail, which removes the file and throws FileError; a cancel from
 * `progress` frees the workbook and removes the file.
 */
#include "reports/Spreadsheet.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "app/Errors.h"
#include "app/FileWrites.h"

namespace sheet {

namespace {

// "AB12" -> row 11, column 27; false when it is not a cell reference.
bool ParseCell(const QString& text, int* row, int* column) {
  // One to three letters then one to seven digits, after trimming.
  static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})([0-9]{1,7})$"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return false;
  int c = 0;
  // Letters count in base 26 with digits 1..26: "AB" gives 1*26+2 = 28, so column 27; "12" gives
  // row 11, and row "0" makes the parse fail.
  for (QChar ch : m.captured(1).toUpper()) c = c * 26 + (ch.unicode() - u'A' + 1);
  *column = c - 1;
  *row = m.captured(2).toInt() - 1;
  return *row >= 0;
}

// Each setting present in `over` replaces the base one, including an explicit false; absent ones
// keep the base.
Style Merge(Style base, const Style& over) {
  if (over.fontName) base.fontName = over.fontName;
  if (over.fontSize) base.fontSize = over.fontSize;
  if (over.bold) base.bold = over.bold;
  if (over.fill) base.fill = over.fill;
  if (over.border) base.border = over.border;
  if (over.align) base.align = over.align;
  return base;
}

// One format per distinct look, as a workbook keeps them: the cell's number
// format with the merged style of the areas over it.
class Formats {
 public:
  Formats(lxw_workbook* book, const Sheet& sheet) : book_(book), sheet_(sheet) {}

  // The style starts from the column style and merges every area whose bit is set, in index order,
  // so later areas win. The formats belong to the workbook; the cache only holds their pointers.
  lxw_format* Get(quint64 areas, const QString& numberFormat) {
    const Key key{areas, numberFormat};
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return it.value();
    Style style = sheet_.columnStyle;
    for (int i = 0; i < sheet_.areas.size(); ++i)
      if (areas & (quint64(1) << i)) style = Merge(style, sheet_.areas.at(i).style);
    lxw_format* f = workbook_add_format(book_);
    if (style.fontName) format_set_font_name(f, style.fontName->toUtf8().constData());
    if (style.fontSize) format_set_font_size(f, *style.fontSize);
    if (style.bold.value_or(false)) format_set_bold(f);
    if (style.fill) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, lxw_color_t(*style.fill));
    }
    if (style.border.value_or(false)) format_set_border(f, LXW_BORDER_THIN);
    // General alignment sets nothing on the format.
    if (style.align == Align::Left) format_set_align(f, LXW_ALIGN_LEFT);
    if (style.align == Align::Centre) format_set_align(f, LXW_ALIGN_CENTER);
    if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
    cache_.insert(key, f);
    return f;
  }

 private:
  struct Key {
    quint64 areas;
    QString format;
    bool operator==(const Key& o) const { return areas == o.areas && format == o.format; }
  };
  friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.areas, k.format); }

  lxw_workbook* book_;
  const Sheet& sheet_;
  QHash<Key, lxw_format*> cache_;
};

// The library's text for the error, plus the system's text when errno was set.
QString Reason(lxw_error error, int savedErrno) {
  QString text = QString::fromUtf8(lxw_strerror(error));
  if (savedErrno != 0)
    text += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(savedErrno)) + u')';
  return text;
}

[[noreturn]] void Fail(const QString& path, const QString& reason, int error = 0) {
  // A full disk is said as such; the partial file goes first, and what it
  // held counts as free.
  const bool full = IsDiskFull(path, error, reason, -1);
  QFile::remove(path);
  if (full) throw FileError(DiskFullText(path, -1));
  throw FileError(QStringLiteral("Не вдалося записати файл «%1»: %2").arg(path, reason));
}

constexpr int kMaxText = 32767;  // longest text a cell holds

}  // namespace

// A single cell such as "B3" makes a one-cell area; an end that does not parse aborts the program.
Area Range(const QString& a1Range, Style style) {
  Area area;
  area.style = std::move(style);
  const QStringList ends = a1Range.split(u':');
  const QString first = ends.value(0);
  const QString last = ends.size() > 1 ? ends.at(1) : first;
  if (!ParseCell(first, &area.firstRow, &area.firstColumn) ||
      !ParseCell(last, &area.lastRow, &area.lastColumn))
    qFatal("bad range %s", qPrintable(a1Range));
  return area;
}

// A leading or trailing apostrophe becomes "_"; the trailing check runs after the cut to 31, so it
// sees the last character kept. An empty result gives the default name.
QString SafeSheetName(const QString& name) {
  QString safe = name;
  for (QChar& ch : safe)
    if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20) ch = u'_';
  if (safe.startsWith(u'\'')) safe[0] = u'_';
  safe = safe.left(31);
  if (safe.endsWith(u'\'')) safe[safe.size() - 1] = u'_';
  return safe.isEmpty() ? QStringLiteral("Аркуш") : safe;
}

bool WriteSheet(const Sheet& sheet, const QString& path, const Progress& progress,
                bool constantMemory) {
  // Each area takes one bit of a 64-bit mask, so more than 64 cannot be told apart.
  if (sheet.areas.size() > 64) qFatal("too many styled areas");
  const QByteArray file = QFile::encodeName(path);
  lxw_workbook_options options{};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  // Cleared so a failed open reports its own errno; if none was set, ENOMEM is assumed.
  errno = 0;
  lxw_workbook* book = workbook_new_opt(file.constData(), &options);
  if (!book) {
    const int error = errno ? errno : ENOMEM;
    Fail(path, QString::fromLocal8Bit(std::strerror(error)), error);
  }
  const QByteArray name = SafeSheetName(sheet.name).toUtf8();
  lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
  if (!ws) {
    // Freed first, since Fail throws.
    lxw_workbook_free(book);
    Fail(path, QStringLiteral("неприпустима назва аркуша"));
  }

  Formats formats(book, sheet);
  // The extent covers the widths, rowCount and every non-inverted area, so an area past the data
  // still gets styled blank cells.
  int columns = int(sheet.columnWidths.size());
  int rows = sheet.rowCount;
  for (const Area& a : sheet.areas) {
    if (a.lastRow < a.firstRow || a.lastColumn < a.firstColumn) continue;
    columns = std::max(columns, a.lastColumn + 1);
    rows = std::max(rows, a.lastRow + 1);
  }
  // Mask 0 is the column style alone.
  lxw_format* columnFormat = formats.Get(0, {});
  for (int c = 0; c < sheet.columnWidths.size(); ++c)
    worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.columnWidths.at(c), columnFormat);

  QList<Cell> cells;
  QByteArray utf8;
  for (int r = 0; r < rows; ++r) {
    // Rows past rowCount, or a sheet with no row function, get no cells and only area styling.
    if (r < sheet.rowCount && sheet.row)
      cells = sheet.row(r);
    else
      cells.clear();
    // A row with more cells than the extent still writes all of them.
    const int width = std::max(columns, int(cells.size()));
    for (int c = 0; c < width; ++c) {
      quint64 mask = 0;
      for (int i = 0; i < sheet.areas.size(); ++i)
        if (sheet.areas.at(i).Contains(r, c)) mask |= quint64(1) << i;
      const Cell cell = c < cells.size() ? cells.at(c) : Cell{};
      const auto row = lxw_row_t(r);
      const auto col = lxw_col_t(c);
      switch (cell.kind) {
        case Cell::Text:
          // Empty text falls through and is treated as an empty cell.
          if (!cell.text.isEmpty()) {
            utf8 = cell.text.left(kMaxText).toUtf8();
            worksheet_write_string(ws, row, col, utf8.constData(), formats.Get(mask, {}));
            break;
          }
          [[fallthrough]];
        case Cell::Empty:
          // A blank cell only where an area styles it; the column's format
          // covers the rest.
          if (mask) worksheet_write_blank(ws, row, col, formats.Get(mask, {}));
          break;
        case Cell::Number:
          worksheet_write_number(ws, row, col, cell.number, formats.Get(mask, cell.format));
          break;
        case Cell::Date:
          // Serial day count from 1899-12-30: 1900-01-01 gives 2. Only the date is stored.
          worksheet_write_number(ws, row, col, double(QDate(1899, 12, 30).daysTo(cell.date)),
                                 formats.Get(mask, cell.format));
          break;
      }
    }
    // Reported after every 512th row and after the last: with 1000 rows, at 512 and 1000. A cancel
    // frees the workbook without closing it and removes the file.
    if (progress && (r % 512 == 511 || r == rows - 1) && !progress(r + 1, rows)) {
      lxw_workbook_free(book);
      QFile::remove(path);
      return false;
    }
  }

  worksheet_set_paper(ws, uint8_t(sheet.paperSize));
  if (sheet.landscape) worksheet_set_landscape(ws);
  worksheet_set_margins(ws, sheet.leftMargin, sheet.rightMargin, sheet.topMargin,
                        sheet.bottomMargin);
  worksheet_set_selection(ws, lxw_row_t(sheet.selectedRow), lxw_col_t(sheet.selectedColumn),
                          lxw_row_t(sheet.selectedRow), lxw_col_t(sheet.selectedColumn));

  errno = 0;
  const lxw_error error = workbook_close(book);  // frees the workbook as well
  // Saved at once, before building the reason text can change errno.
  const int savedErrno = errno;
  if (error != LXW_NO_ERROR) Fail(path, Reason(error, savedErrno), savedErrno);
  return true;
}

}  // namespace sheet
