// An old Excel (.xls) workbook's first worksheet through libfreexl. Such a
// sheet holds at most 65,536 rows, and libfreexl keeps it whole while open.
#include <QFile>
#include <QFileInfo>
#include <freexl.h>

#include "app/Errors.h"
#include "prices/SheetReaders.h"

namespace prices {
namespace {

// Walks worksheet 0 cell by cell, one row per Next call, with next_ as the cursor over the rows
// that freexl_worksheet_dimensions reported.
class XlsSheet final : public SheetReader {
 public:
  explicit XlsSheet(const QString& path);
  bool Next(SheetRow& row) override;
  qint64 Done() const override {
    // Progress in file bytes, scaled by the rows handed out: 250 of 1,000 rows in a 400,000-byte
    // file shows 100,000. A sheet of no rows counts as done.
    return rows_ == 0 ? total_ : qint64(double(total_) * next_ / rows_);
  }
  qint64 Total() const override { return total_; }
  QString SheetName() const override { return sheetName_; }

 private:
  [[noreturn]] void Damaged() const;

  // Closed however the opening ends (libfreexl wants a failed open closed too).
  struct Handle {
    // Set by freexl_open. Because handle_ is a member, its destructor runs even when the
    // constructor throws after opening.
    const void* h = nullptr;
    ~Handle() {
      if (h) freexl_close(h);
    }
  };

  QString path_;
  Handle handle_;
  qint64 total_ = 0;
  QString sheetName_;
  unsigned rows_ = 0;
  unsigned short columns_ = 0;
  unsigned next_ = 0;
};

// Every failure throws FileError, so a constructed reader has a selected sheet and its dimensions.
XlsSheet::XlsSheet(const QString& path) : path_(path), total_(QFileInfo(path).size()) {
  const QByteArray native = QFile::encodeName(path);
  if (freexl_open(native.constData(), &handle_.h) != FREEXL_OK) Damaged();
  unsigned info = 0;
  if (freexl_get_info(handle_.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
      info == FREEXL_BIFF_OBFUSCATED) {
    throw FileError(PriceFileTr("Книга %1 захищена паролем: збережіть її без пароля й оберіть знову.")
                        .arg(ShownName(path_)));
  }
  if (freexl_get_info(handle_.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
    throw FileError(PriceFileTr("У книзі %1 немає жодного аркуша з таблицею.").arg(ShownName(path_)));
  if (freexl_select_active_worksheet(handle_.h, 0) != FREEXL_OK) Damaged();
  const char* name = nullptr;
  if (freexl_get_worksheet_name(handle_.h, 0, &name) == FREEXL_OK && name)
    sheetName_ = QString::fromUtf8(name);
  if (freexl_worksheet_dimensions(handle_.h, &rows_, &columns_) != FREEXL_OK) Damaged();
}

void XlsSheet::Damaged() const {
  throw FileError(PriceFileTr("Файл %1 пошкоджений або це не книга Excel (xls): його не вдалося "
                              "прочитати.")
                      .arg(ShownName(path_)));
}

bool XlsSheet::Next(SheetRow& row) {
  while (next_ < rows_) {
    const unsigned r = next_++;
    QStringList cells;
    for (unsigned short c = 0; c < columns_; ++c) {
      FreeXL_CellValue value;
      // A cell that cannot be read aborts the whole reading with FileError rather than giving a
      // shorter row.
      if (freexl_get_cell_value(handle_.h, r, c, &value) != FREEXL_OK) Damaged();
      QString text;
      switch (value.type) {
        case FREEXL_CELL_INT:
          text = QString::number(value.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          text = NumberText(value.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:  // libfreexl gives dates and times as text
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          text = QString::fromUtf8(value.value.text_value);
          break;
        // Any other type yields no text and so adds no cell.
        default:
          break;
      }
      if (text.isEmpty()) continue;
      while (cells.size() < c) cells.append(QString());
      // Gaps are padded with empty strings so that a cell's index equals its column: values in
      // columns 0 and 3 give ["a", "", "", "d"].
      cells.append(text);
    }
    // Blank rows are skipped inside the loop, so row.number keeps the sheet's 1-based numbering,
    // gaps included.
    if (FinishRow(cells)) {
      row.number = int(r) + 1;
      row.cells = std::move(cells);
      return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<SheetReader> OpenXlsSheet(const QString& path) {
  return std::make_unique<XlsSheet>(path);
}

}  // namespace prices
