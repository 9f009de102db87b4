// An .xlsx workbook's first worksheet, row by row. The zip container is read
// in place through minizip: the workbook's sheet list and links are read whole
// (QXmlStreamReader), the shared strings into a list, and the sheet itself is
// inflated block by block under SheetXml's scanner, so a sheet of half a
// million rows never sits in memory. Every part is checked against its
// checksum once read, so damage shows as an error, never as fewer rows.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

#include "app/Errors.h"
#include "prices/SheetReaders.h"
#include "prices/SheetXml.h"

namespace prices {
namespace {

// A column's number, 0 up, from a cell reference such as "AB12"; -1 for
// a reference past the last column a sheet can have.
int ColumnOf(QByteArrayView ref) {
  int column = 0;
  for (char c : ref) {
    if (c >= 'A' && c <= 'Z')
      column = column * 26 + (c - 'A' + 1);
    else if (c >= 'a' && c <= 'z')
      column = column * 26 + (c - 'a' + 1);
    else
      break;
    if (column > 16384) return -1;
  }
  return column - 1;
}

int ToInt(QByteArrayView digits) {
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || n > 100000000) return -1;
    n = n * 10 + (c - '0');
  }
  return digits.isEmpty() ? -1 : n;
}

// Where a link's target lies in the container: relative to the folder of the
// part that links (xl/), or from the container's root when it starts with "/".
QString PartPath(const QString& folder, const QString& target) {
  if (target.startsWith(u'/')) return target.mid(1);
  return QDir::cleanPath(folder + u'/' + target);
}

// The zip entry open in `zip`, as a device the XML reader pulls from. A read
// that fails (damaged compressed data) is kept for the reader to report.
class EntryDevice final : public QIODevice {
 public:
  explicit EntryDevice(unzFile zip) : zip_(zip) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return true; }
  int error() const { return error_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const int got = unzReadCurrentFile(zip_, data, unsigned(qMin<qint64>(maxSize, 1 << 30)));
    if (got < 0) {
      error_ = got;
      return -1;
    }
    return got;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  unzFile zip_;
  int error_ = UNZ_OK;
};

class XlsxSheet final : public SheetReader {
 public:
  explicit XlsxSheet(const QString& path);
  bool Next(SheetRow& row) override;
  // Where in the file the sheet's compressed data is read up to.
  qint64 Done() const override {
    return ended_ ? total_ : qMin(qint64(unzGetCurrentFileZStreamPos64(zip_)), total_);
  }
  qint64 Total() const override { return total_; }
  QString SheetName() const override { return sheetName_; }

 private:
  [[noreturn]] void Damaged() const;
  // Damage found part way through the sheet: the rows read so far are not all.
  [[noreturn]] void DamagedAfter() const;
  [[noreturn]] void NotWorkbook() const;
  // The whole of a small part; empty when the container has none by that name.
  QByteArray ReadPart(const QString& name);
  void ReadSharedStrings(const QString& name);
  // The text of a string item (<si> or <is>, the reader on its start): its
  // plain <t> or its runs' <t> joined; the phonetic hints are no part of it.
  static QString StringItem(SheetXml& xml);
  void Finish();

  // Opens the part by name (letter case aside); false when there is none.
  bool OpenPart(const QString& name);
  void ClosePart();

  QString path_;
  qint64 total_ = 0;
  // Closed however the reading ends, the opening too.
  struct Zip {
    unzFile h = nullptr;
    ~Zip() {
      if (h) unzClose(h);
    }
    operator unzFile() const { return h; }
  } zip_;
  std::unique_ptr<EntryDevice> sheet_;
  std::unique_ptr<SheetXml> xml_;
  QString sheetName_;
  QStringList shared_;
  int lastRow_ = 0;
  bool ended_ = false;
};

XlsxSheet::XlsxSheet(const QString& path) : path_(path), total_(QFileInfo(path).size()) {
  const QByteArray native = QFile::encodeName(path);
  zip_.h = unzOpen64(native.constData());
  if (!zip_.h) Damaged();

  // The sheets in the workbook's order, each with its link's id.
  const QByteArray workbook = ReadPart(QStringLiteral("xl/workbook.xml"));
  if (workbook.isEmpty()) NotWorkbook();
  QList<std::pair<QString, QString>> sheets;  // name, link id
  {
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement() || xml.name() != u"sheet") continue;
      // r:id, whatever the prefix its namespace has in this file.
      QString id;
      for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == u"id" && !a.namespaceUri().isEmpty()) id = a.value().toString();
      sheets.append({xml.attributes().value(QLatin1String("name")).toString(), id});
    }
    if (xml.hasError()) Damaged();
  }

  // The links: which part each sheet is, and where the shared strings are.
  QHash<QString, QString> worksheets;  // link id -> part
  QString sharedStrings;
  {
    QXmlStreamReader xml(ReadPart(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement() || xml.name() != u"Relationship") continue;
      const QXmlStreamAttributes a = xml.attributes();
      const QStringView type = a.value(QLatin1String("Type"));
      const QString part = PartPath(QStringLiteral("xl"), a.value(QLatin1String("Target")).toString());
      if (type.endsWith(u"/worksheet"))
        worksheets.insert(a.value(QLatin1String("Id")).toString(), part);
      else if (type.endsWith(u"/sharedStrings"))
        sharedStrings = part;
    }
    if (xml.hasError()) Damaged();
  }
  QString sheetPart;
  for (const auto& [name, id] : sheets) {
    if (worksheets.contains(id)) {
      sheetName_ = name;
      sheetPart = worksheets.value(id);
      break;
    }
  }
  if (sheetPart.isEmpty())
    throw FileError(PriceFileTr("У книзі %1 немає жодного аркуша з таблицею.").arg(ShownName(path_)));

  if (!sharedStrings.isEmpty()) ReadSharedStrings(sharedStrings);

  if (!OpenPart(sheetPart)) Damaged();
  sheet_ = std::make_unique<EntryDevice>(zip_);
  xml_ = std::make_unique<SheetXml>(sheet_.get());
}

bool XlsxSheet::OpenPart(const QString& name) {
  if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK) return false;
  if (unzOpenCurrentFile(zip_) != UNZ_OK) Damaged();
  return true;
}

void XlsxSheet::ClosePart() {
  // Closing a part read to its end checks it against its checksum.
  if (unzCloseCurrentFile(zip_) != UNZ_OK) Damaged();
}

void XlsxSheet::Damaged() const {
  throw FileError(PriceFileTr("Файл %1 пошкоджений: це не повна книга Excel (xlsx), її не вдалося "
                              "прочитати.")
                      .arg(ShownName(path_)));
}

void XlsxSheet::DamagedAfter() const {
  throw FileError(PriceFileTr("Файл %1 пошкоджений: його вдалося прочитати лише до рядка %2, "
                              "решта рядків втрачена.")
                      .arg(ShownName(path_))
                      .arg(lastRow_));
}

void XlsxSheet::NotWorkbook() const {
  throw FileError(PriceFileTr("Файл %1 — архів zip, але не книга Excel (xlsx).").arg(ShownName(path_)));
}

QByteArray XlsxSheet::ReadPart(const QString& name) {
  if (!OpenPart(name)) return {};
  QByteArray bytes;
  {
    EntryDevice part(zip_);
    bytes = part.readAll();
    if (part.error() != UNZ_OK) Damaged();
  }
  ClosePart();
  return bytes;
}

QString XlsxSheet::StringItem(SheetXml& xml) {
  if (xml.SelfClosing()) return QString();
  QString text;
  int depth = 1;
  int phonetic = 0;
  bool inText = false;
  for (;;) {
    switch (xml.Next()) {
      case SheetXml::StartTag:
        if (xml.SelfClosing()) break;
        ++depth;
        if (xml.Name() == "rPh") ++phonetic;
        if (xml.Name() == "t") inText = true;
        break;
      case SheetXml::EndTag:
        if (--depth == 0) return text;
        if (xml.Name() == "rPh") --phonetic;
        if (xml.Name() == "t") inText = false;
        break;
      case SheetXml::Text:
        if (inText && phonetic == 0) text += xml.TextValue();
        break;
      case SheetXml::End:
        return text;
    }
  }
}

void XlsxSheet::ReadSharedStrings(const QString& name) {
  if (!OpenPart(name)) return;
  EntryDevice part(zip_);
  SheetXml xml(&part);
  for (SheetXml::Token token; (token = xml.Next()) != SheetXml::End;) {
    if (token != SheetXml::StartTag) continue;
    if (xml.Name() == "si") {
      shared_.append(StringItem(xml));
    } else if (xml.Name() == "sst") {
      const int count = ToInt(xml.Attribute("uniqueCount"));
      if (count > 0) shared_.reserve(qMin(count, 1000000));  // a count the file claims
    }
  }
  if (xml.Damaged() || part.error() != UNZ_OK) Damaged();
  ClosePart();
}

void XlsxSheet::Finish() {
  ended_ = true;
  // The part is read to its end, so that closing it checks the whole of it
  // against its checksum.
  char rest[4096];
  while (sheet_->read(rest, sizeof rest) > 0) {
  }
  if (xml_->Damaged() || sheet_->error() != UNZ_OK || unzCloseCurrentFile(zip_) != UNZ_OK)
    DamagedAfter();
}

bool XlsxSheet::Next(SheetRow& row) {
  if (ended_) return false;
  SheetXml& xml = *xml_;
  for (;;) {
    const SheetXml::Token token = xml.Next();
    if (token == SheetXml::End) break;
    if (token != SheetXml::StartTag || xml.Name() != "row") continue;

    int number = ToInt(xml.Attribute("r"));
    if (number <= 0) number = lastRow_ + 1;
    lastRow_ = number;
    if (xml.SelfClosing()) continue;
    QStringList cells;
    cells.reserve(8);
    int nextColumn = 0;
    // The cells of this row, up to its end.
    for (;;) {
      const SheetXml::Token t = xml.Next();
      if (t == SheetXml::End || (t == SheetXml::EndTag && xml.Name() == "row")) break;
      if (t != SheetXml::StartTag) continue;
      if (xml.Name() != "c") {
        xml.SkipElement();
        continue;
      }
      int column = nextColumn;
      const QByteArrayView ref = xml.Attribute("r");
      if (!ref.isEmpty()) {
        column = ColumnOf(ref);
        if (column < 0) DamagedAfter();
      }
      nextColumn = column + 1;
      // The type is kept as a letter or two before the tag's bytes are gone.
      const QByteArray type = xml.Attribute("t").toByteArray();
      if (xml.SelfClosing()) continue;  // a cell of a format alone
      QString value;
      bool inlineText = false;
      bool inValue = false;
      for (;;) {
        const SheetXml::Token v = xml.Next();
        if (v == SheetXml::End || (v == SheetXml::EndTag && xml.Name() == "c")) break;
        if (v == SheetXml::StartTag) {
          if (xml.Name() == "v") {
            inValue = !xml.SelfClosing();
          } else if (xml.Name() == "is") {
            value = StringItem(xml);
            inlineText = true;
          } else {
            xml.SkipElement();  // a formula, a cell's extras
          }
        } else if (v == SheetXml::EndTag) {
          inValue = false;
        } else if (v == SheetXml::Text && inValue && !inlineText) {
          value += xml.TextValue();
        }
      }
      QString text;
      if (type.isEmpty() || type == "n") {
        if (!value.isEmpty()) text = NumberText(QStringView(value));
      } else if (type == "s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok && index >= 0 && index < shared_.size()) text = shared_.at(index);
      } else if (type == "b") {
        if (!value.isEmpty())
          text = value.trimmed() == u"0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
      } else if (type == "e") {
        // An error value (#DIV/0!, #N/A) is no price.
      } else {
        text = value;  // inlineStr, str (a formula's text), d (a date as text)
      }
      if (text.isEmpty()) continue;
      while (cells.size() < column) cells.append(QString());
      if (cells.size() == column)
        cells.append(std::move(text));
      else
        cells[column] = std::move(text);
    }
    if (xml.Damaged()) DamagedAfter();  // the stream broke off inside the row
    if (FinishRow(cells)) {
      row.number = number;
      row.cells = std::move(cells);
      return true;
    }
  }
  Finish();
  return false;
}

}  // namespace

std::unique_ptr<SheetReader> OpenXlsxSheet(const QString& path) {
  return std::make_unique<XlsxSheet>(path);
}

}  // namespace prices
