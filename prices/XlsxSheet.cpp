// An .xlsx workbook's first worksheet, row by row. The zip container is read
// in place: the workbook's small parts (its sheet list, their links, the
// shared strings) are read whole, the sheet itself is streamed, so a sheet of
// half a million rows never sits in memory.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

#include "app/Errors.h"
#include "prices/SheetReaders.h"

namespace prices {
namespace {

// A column's number, 0 up, from a cell reference such as "AB12"; the row's
// number, 1 up, into `row` (0 when the reference has none).
int ColumnOf(QStringView ref, int& row) {
  int column = 0;
  qsizetype i = 0;
  for (; i < ref.size(); ++i) {
    const char16_t c = ref[i].unicode();
    if (c >= u'A' && c <= u'Z')
      column = column * 26 + (c - u'A' + 1);
    else if (c >= u'a' && c <= u'z')
      column = column * 26 + (c - u'a' + 1);
    else
      break;
    if (column > 16384) return -1;
  }
  row = 0;
  for (; i < ref.size(); ++i) {
    const char16_t c = ref[i].unicode();
    if (c < u'0' || c > u'9') break;
    row = row * 10 + (c - u'0');
    if (row > 100000000) return -1;
  }
  return column - 1;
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
  static QString StringItem(QXmlStreamReader& xml);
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
  QXmlStreamReader xml_;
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
  // The sheet's names are matched without their namespace: a namespace-aware
  // reading costs time on every one of its millions of elements.
  xml_.setNamespaceProcessing(false);
  xml_.setDevice(sheet_.get());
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

QString XlsxSheet::StringItem(QXmlStreamReader& xml) {
  const QString item = xml.name().toString();
  QString text;
  int phonetic = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"rPh") {
        ++phonetic;
      } else if (xml.name() == u"t" && phonetic == 0) {
        text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
      }
    } else if (xml.isEndElement()) {
      if (xml.name() == u"rPh")
        --phonetic;
      else if (xml.name() == item)
        break;
    }
  }
  return text;
}

void XlsxSheet::ReadSharedStrings(const QString& name) {
  if (!OpenPart(name)) return;
  EntryDevice part(zip_);
  QXmlStreamReader xml(&part);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"si")
        shared_.append(StringItem(xml));
      else if (xml.name() == u"sst")
        shared_.reserve(xml.attributes().value(QLatin1String("uniqueCount")).toInt());
    }
  }
  if (xml.hasError()) Damaged();
  while (part.read(1 << 16).size() > 0) {
  }
  if (part.error() != UNZ_OK) Damaged();
  ClosePart();
}

void XlsxSheet::Finish() {
  ended_ = true;
  // The rest of the part after the sheet's end is read too, so that closing it
  // checks the whole part against its checksum.
  char rest[4096];
  while (sheet_->read(rest, sizeof rest) > 0) {
  }
  if (sheet_->error() != UNZ_OK || unzCloseCurrentFile(zip_) != UNZ_OK) DamagedAfter();
}

bool XlsxSheet::Next(SheetRow& row) {
  if (ended_) return false;
  while (!xml_.atEnd()) {
    xml_.readNext();
    if (!xml_.isStartElement() || xml_.name() != u"row") continue;

    int number = xml_.attributes().value(QLatin1String("r")).toInt();
    if (number <= 0) number = lastRow_ + 1;
    lastRow_ = number;
    QStringList cells;
    cells.reserve(8);
    int nextColumn = 0;
    // The cells of this row, up to its end.
    while (!xml_.atEnd()) {
      xml_.readNext();
      if (xml_.isEndElement() && xml_.name() == u"row") break;
      if (!xml_.isStartElement() || xml_.name() != u"c") continue;

      const QXmlStreamAttributes attributes = xml_.attributes();
      int column = nextColumn;
      const QStringView ref = attributes.value(QLatin1String("r"));
      if (!ref.isEmpty()) {
        int refRow = 0;
        column = ColumnOf(ref, refRow);
        if (column < 0) Damaged();
      }
      nextColumn = column + 1;
      const QStringView type = attributes.value(QLatin1String("t"));
      QString value;
      bool inlineText = false;
      while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.isEndElement() && xml_.name() == u"c") break;
        if (!xml_.isStartElement()) continue;
        if (xml_.name() == u"v") {
          if (!inlineText) value = xml_.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml_.name() == u"is") {
          value = StringItem(xml_);
          inlineText = true;
        } else {
          xml_.skipCurrentElement();  // a formula, a cell's extras
        }
      }
      QString text;
      if (type.isEmpty() || type == u"n") {
        if (!value.isEmpty()) text = NumberText(QStringView(value));
      } else if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok && index >= 0 && index < shared_.size()) text = shared_.at(index);
      } else if (type == u"b") {
        if (!value.isEmpty()) text = value.trimmed() == u"0" ? QStringLiteral("FALSE")
                                                             : QStringLiteral("TRUE");
      } else if (type == u"e") {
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
    if (xml_.hasError()) break;
    if (FinishRow(cells)) {
      row.number = number;
      row.cells = std::move(cells);
      return true;
    }
  }
  if (xml_.hasError()) DamagedAfter();
  Finish();
  return false;
}

}  // namespace

std::unique_ptr<SheetReader> OpenXlsxSheet(const QString& path) {
  return std::make_unique<XlsxSheet>(path);
}

}  // namespace prices
