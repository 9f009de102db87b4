// A CSV price list, record by record, read in blocks. The separator, the quote
// and the line break are the same bytes in UTF-8 and in Windows-1251, so a
// record is split on the bytes and only its fields are decoded.
#include <QFile>
#include <cstring>

#include "app/Cp1251.h"
#include "app/Errors.h"
#include "prices/SheetReaders.h"

namespace prices {
namespace {

constexpr qint64 kBlock = 1 << 20;
// A record longer than this is a quote left open, not a supplier's row: the
// reading stops there rather than gather the rest of the file into one field.
constexpr qsizetype kLongestRecord = 16 << 20;

class CsvSheet final : public SheetReader {
 public:
  CsvSheet(const QString& path, const CsvFormat& format);
  bool Next(SheetRow& row) override;
  qint64 Done() const override { return file_.pos() - (buf_.size() - pos_); }
  qint64 Total() const override { return total_; }

 private:
  // Reads the next block onto the unread rest; false at the file's end.
  bool Fill();
  // The record at pos_ into `cells`, its line breaks into `lines` and its end
  // into `end`; false when the buffer ends before the record does.
  bool ParseRecord(QStringList& cells, int& lines, qsizetype& end) const;
  QString Decode(const char* data, qsizetype size) const {
    return utf8_ ? QString::fromUtf8(data, size)
                 : DecodeCp1251(QByteArray::fromRawData(data, size));
  }

  QString path_;
  QFile file_;
  qint64 total_ = 0;
  char separator_;
  bool utf8_;
  QByteArray buf_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  int line_ = 1;
};

CsvSheet::CsvSheet(const QString& path, const CsvFormat& format)
    : path_(path),
      file_(path),
      separator_(char(format.separator.unicode() < 128 ? format.separator.unicode() : ';')),
      utf8_(format.encoding != "Windows-1251") {
  if (!file_.open(QIODevice::ReadOnly))
    throw FileError(PriceFileTr("Не вдалося відкрити файл %1.").arg(ShownName(path_)));
  total_ = file_.size();
  Fill();
  if (buf_.startsWith("\xEF\xBB\xBF")) pos_ = 3;  // the byte order mark of UTF-8
}

bool CsvSheet::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    buf_.remove(0, pos_);
    pos_ = 0;
  }
  const qsizetype had = buf_.size();
  buf_.resize(had + kBlock);
  const qint64 got = file_.read(buf_.data() + had, kBlock);
  if (got < 0)
    throw FileError(PriceFileTr("Не вдалося дочитати файл %1: його прочитано лише до рядка %2.")
                        .arg(ShownName(path_))
                        .arg(line_));
  buf_.resize(had + got);
  if (got == 0) eof_ = true;
  return got > 0;
}

bool CsvSheet::ParseRecord(QStringList& cells, int& lines, qsizetype& end) const {
  const char* const begin = buf_.constData();
  const char* p = begin + pos_;
  const char* const e = begin + buf_.size();
  cells.clear();
  lines = 0;
  for (;;) {
    const char* q;
    QString cell;
    if (p < e && *p == '"') {
      // A quoted field: the separator, line breaks and doubled quotes inside.
      QByteArray field;
      ++p;
      for (;;) {
        const char* quote = static_cast<const char*>(std::memchr(p, '"', size_t(e - p)));
        if (!quote) {
          if (!eof_) return false;
          throw FileError(PriceFileTr("У файлі %1 лапки, відкриті в рядку %2, не закрито до кінця "
                                      "файлу.")
                              .arg(ShownName(path_))
                              .arg(line_ + lines));
        }
        field.append(p, quote - p);
        p = quote + 1;
        if (p == e && !eof_) return false;
        if (p < e && *p == '"') {
          field.append('"');
          ++p;
          continue;
        }
        break;
      }
      // Anything between the closing quote and the separator stays with the field.
      q = p;
      while (q < e && *q != separator_ && *q != '\n') ++q;
      if (q == e && !eof_) return false;
      const char* tail = q;
      if (tail > p && tail[-1] == '\r') --tail;
      field.append(p, tail - p);
      lines += int(field.count('\n'));
      if (field.contains('\r')) field.replace("\r\n", "\n");
      cell = Decode(field.constData(), field.size());
    } else {
      q = p;
      while (q < e && *q != separator_ && *q != '\n') ++q;
      if (q == e && !eof_) return false;
      const char* tail = q;
      if (tail > p && tail[-1] == '\r' && (q == e || *q == '\n')) --tail;
      cell = Decode(p, tail - p);
    }
    cells.append(std::move(cell));
    if (q < e && *q == separator_) {
      p = q + 1;
      continue;
    }
    if (q < e) {  // the line break that ends the record
      ++lines;
      ++q;
    }
    end = q - begin;
    return true;
  }
}

bool CsvSheet::Next(SheetRow& row) {
  QStringList cells;
  for (;;) {
    if (pos_ >= buf_.size() && !Fill()) return false;
    int lines = 0;
    qsizetype end = 0;
    while (!ParseRecord(cells, lines, end)) {
      if (buf_.size() - pos_ > kLongestRecord)
        throw FileError(PriceFileTr("У файлі %1 рядок %2 задовгий: схоже, лапки в ньому не закрито.")
                            .arg(ShownName(path_))
                            .arg(line_));
      Fill();
    }
    const int number = line_;
    line_ += lines;
    pos_ = end;
    if (FinishRow(cells)) {
      row.number = number;
      row.cells = std::move(cells);
      return true;
    }
  }
}

}  // namespace

std::unique_ptr<SheetReader> OpenCsvSheet(const QString& path, const CsvFormat& format) {
  return std::make_unique<CsvSheet>(path, format);
}

}  // namespace prices
