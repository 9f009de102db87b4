// Suppliers' price list files read back row by row: workbooks written by
// libxlsxwriter, openpyxl, LibreOffice and by hand, CSV files in both
// encodings, and files that are damaged or no spreadsheet at all.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <minizip/zip.h>
#include <xlsxwriter.h>

#include "app/Cp1251.h"
#include "app/Errors.h"
#include "prices/PriceFile.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"

using prices::CsvFormat;
using prices::FileKind;
using prices::SheetRow;

// Tests the price-list readers end to end: each case writes a file into a temporary directory,
// through libxlsxwriter, openpyxl, LibreOffice, a hand-built zip of SpreadsheetML parts or raw
// bytes, and reads it back through prices::OpenSheet, KindOfFile, DetectCsvFormat or PreviewRows.
// Rows are compared as "number: cell | cell" text. The expected rows set the readers' rules: each
// row keeps the number it has in the file, rows with no visible content are dropped, leading empty
// cells stay and trailing ones go, and numbers are cut to 15 significant digits with no trailing
// zeros. Damaged or foreign files must raise a FileError that names the file instead of yielding
// fewer rows. The metatype declarations let FileKind and CsvFormat travel in QTest data columns.
Q_DECLARE_METATYPE(prices::FileKind)
Q_DECLARE_METATYPE(prices::CsvFormat)

namespace {

// Rows as "number: cell | cell", so that a difference shows where it is.
QStringList Lines(const QList<SheetRow>& rows) {
  QStringList lines;
  // Row numbers are the ones the reader reports, not positions in the list, so a skipped row shows
  // as a gap: rows 5 and 9 of kWrittenRows sit next to each other. An empty cell joins as nothing,
  // which gives "10:  |  | Свічка запалювання" for a row whose first two cells are empty.
  for (const SheetRow& row : rows)
    lines << QStringLiteral("%1: %2").arg(row.number).arg(row.cells.join(QStringLiteral(" | ")));
  return lines;
}

// OpenSheet picks the reader from the file's kind. A null csv means the separator and encoding are
// detected from the file, and a given one overrides that detection. Next is called once more after
// it first returns false; a row from that extra call would be appended, and the comparison would
// then fail.
QList<SheetRow> ReadAll(const QString& path, const CsvFormat* csv = nullptr) {
  std::unique_ptr<prices::SheetReader> reader = prices::OpenSheet(path, csv);
  QList<SheetRow> rows;
  // One SheetRow is refilled by each call to Next; append stores a copy, so reusing it does not
  // alter rows already collected.
  SheetRow row;
  while (reader->Next(row)) rows.append(row);
  // Once at the end, it stays there.
  if (reader->Next(row)) rows.append(row);
  return rows;
}

// WriteOnly truncates any existing file, and the size comparison catches a short write. An empty
// array gives a zero-byte file, which is the "empty" case of badFiles.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

// A zip container of the parts given, as an .xlsx workbook is.
void WriteZip(const QString& path, const QList<std::pair<QString, QByteArray>>& parts) {
  // APPEND_STATUS_CREATE starts a new archive; encodeName converts the path to the file system's
  // encoding.
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  QVERIFY(zip);
  for (const auto& [name, bytes] : parts) {
    // Each part is deflated at default compression with no extra fields or comment, in the order
    // given.
    QCOMPARE(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0,
                                   nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
             ZIP_OK);
    QCOMPARE(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
    QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
  }
  // Closing writes the archive's central directory, without which the file would not open as a
  // zip.
  QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// Default namespace of every hand-built workbook, sheet and shared-strings part.
const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Bound below to the prefix rel, so the sheet's rel:id is found through the namespace declaration,
// not through a fixed prefix.
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook of one sheet whose whole XML is `sheet`, with the shared strings given.
void WriteWorkbookXml(const QString& path, const QByteArray& sheet, const QByteArray& shared = {}) {
  // The one sheet is named Лист1, which xlsxCellKinds checks, and it points through rId1 to the
  // first relationship.
  const QByteArray workbook =
      QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kMainNs +
      "\" xmlns:rel=\"" + kRelNs +
      "\"><sheets><sheet name=\"Лист1\" sheetId=\"1\" rel:id=\"rId1\"/></sheets></workbook>";
  // Targets are relative to xl/, where workbook.xml sits, so worksheets/sheet1.xml and
  // sharedStrings.xml resolve to the parts added below.
  QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
  // Without shared strings, neither the relationship nor the part is written, so the reader must
  // cope with a workbook that has no shared-strings table.
  if (!shared.isEmpty())
    rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  rels += "</Relationships>";
  QList<std::pair<QString, QByteArray>> parts = {
      {QStringLiteral("xl/workbook.xml"), workbook},
      {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
      {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
  if (!shared.isEmpty())
    parts.append({QStringLiteral("xl/sharedStrings.xml"),
                  QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMainNs +
                      "\">" + shared + "</sst>"});
  WriteZip(path, parts);
}

// The same with the sheet's rows alone given.
void WriteWorkbook(const QString& path, const QByteArray& sheetData, const QByteArray& shared = {}) {
  // Wraps the given rows in a worksheet and its sheetData, both in the main namespace.
  WriteWorkbookXml(path,
                   QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") +
                       kMainNs + "\"><sheetData>" + sheetData + "</sheetData></worksheet>",
                   shared);
}

// The rows every spreadsheet writer in these tests is asked to write.
const QStringList kWrittenRows = {
    QStringLiteral("1: Прайс-лист ТОВ «Автодеталь» на 01.02.2025"),
    QStringLiteral("2: Ціни з ПДВ"),
    QStringLiteral("3: Код | Виробник | Назва | Ціна | Валюта | Наявність | Термін"),
    QStringLiteral("4: OC 90 | KNECHT | Фільтр оливи | 245.5 | UAH | 12 | 1"),
    QStringLiteral("5: 0451103346 | BOSCH | Фільтр оливи «Bosch» (оригінал) | 0.3 | EUR | 10 | 2"),
    QStringLiteral("9: GDB1330 | TRW | Колодки гальмівні передні, к-т | 1350.75 | UAH | 4 | 3"),
    QStringLiteral("10:  |  | Свічка запалювання"),
    QStringLiteral("12: 1234567890123 | -15.25 | 0.00001 | 100000"),
};

// Writes the cells behind kWrittenRows; indices are zero-based, so row index 3 is sheet row 4.
// Cells go in ascending row order, which constant_memory mode needs: libxlsxwriter flushes a row
// once a later one is written and ignores later writes to it.
void WriteWithLibxlsxwriter(const QString& path, bool constantMemory) {
  lxw_workbook_options options = {};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
  QVERIFY(wb);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Прайс");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  // Merged header rows over the whole table's width.
  worksheet_merge_range(ws, 0, 0, 0, 6, "Прайс-лист ТОВ «Автодеталь» на 01.02.2025", bold);
  worksheet_merge_range(ws, 1, 0, 1, 6, "Ціни з ПДВ", bold);
  const char* heads[] = {"Код", "Виробник", "Назва", "Ціна", "Валюта", "Наявність", "Термін"};
  // The bold format leaves no trace in the rows read back.
  for (int c = 0; c < 7; ++c) worksheet_write_string(ws, 2, c, heads[c], bold);
  worksheet_write_string(ws, 3, 0, "OC 90", nullptr);
  worksheet_write_string(ws, 3, 1, "KNECHT", nullptr);
  worksheet_write_string(ws, 3, 2, "Фільтр оливи", nullptr);
  worksheet_write_number(ws, 3, 3, 245.5, nullptr);
  worksheet_write_string(ws, 3, 4, "UAH", nullptr);
  worksheet_write_number(ws, 3, 5, 12, nullptr);
  worksheet_write_number(ws, 3, 6, 1, nullptr);
  // A code and a stock kept as text; a price with binary noise; a formula.
  worksheet_write_string(ws, 4, 0, "0451103346", nullptr);
  worksheet_write_string(ws, 4, 1, "BOSCH", nullptr);
  worksheet_write_string(ws, 4, 2, "Фільтр оливи «Bosch» (оригінал)", nullptr);
  // The sum is a double a hair above 0.3; kWrittenRows expects "0.3", so the reader must round it.
  worksheet_write_number(ws, 4, 3, 0.1 + 0.2, nullptr);
  worksheet_write_string(ws, 4, 4, "EUR", nullptr);
  worksheet_write_string(ws, 4, 5, "10", nullptr);
  // The cached result 2, not the formula text, is what the reader returns as the last cell of row
  // 5.
  worksheet_write_formula_num(ws, 4, 6, "=G4+1", nullptr, 2);
  // Rows 6 to 8 empty, one of them formatted, with blank cells.
  worksheet_write_blank(ws, 6, 0, bold);
  worksheet_write_blank(ws, 6, 3, bold);
  worksheet_write_string(ws, 8, 0, "GDB1330", nullptr);
  worksheet_write_string(ws, 8, 1, "TRW", nullptr);
  worksheet_write_string(ws, 8, 2, "Колодки гальмівні передні, к-т", nullptr);
  worksheet_write_number(ws, 8, 3, 1350.75, nullptr);
  worksheet_write_string(ws, 8, 4, "UAH", nullptr);
  worksheet_write_number(ws, 8, 5, 4, nullptr);
  worksheet_write_number(ws, 8, 6, 3, nullptr);
  // Only column C is filled, so row 10 comes back with two leading empty cells.
  worksheet_write_string(ws, 9, 2, "Свічка запалювання", nullptr);
  // A row of blanks only holds nothing.
  worksheet_write_string(ws, 10, 1, "   ", nullptr);
  // Row 12 checks number forms: 13 digits without an exponent, a negative value, 1e-5 written out
  // as 0.00001, and 100000 without an exponent.
  worksheet_write_number(ws, 11, 0, 1234567890123.0, nullptr);
  worksheet_write_number(ws, 11, 1, -15.25, nullptr);
  worksheet_write_number(ws, 11, 2, 1e-5, nullptr);
  worksheet_write_number(ws, 11, 3, 100000, nullptr);
  // The file is written on close; an error here leaves nothing to read.
  QCOMPARE(int(workbook_close(wb)), int(LXW_NO_ERROR));
}

// Passes only when OpenSheet or a later Next throws FileError and its text holds both the fragment
// and the file's name. If reading reaches the end without a throw, the case fails and reports how
// many rows came out. Exceptions of other types are not caught here.
void ExpectFileError(const QString& path, const QString& fragment) {
  try {
    std::unique_ptr<prices::SheetReader> reader = prices::OpenSheet(path);
    SheetRow row;
    int rows = 0;
    while (reader->Next(row)) ++rows;
    QFAIL(qPrintable(QStringLiteral("no error, %1 rows read").arg(rows)));
  } catch (const FileError& e) {
    QVERIFY2(e.text().contains(fragment), qPrintable(e.text()));
    QVERIFY2(e.text().contains(QFileInfo(path).fileName()), qPrintable(e.text()));
  }
}

}  // namespace

// Each private slot is a QTest case; a slot ending in _data fills the table that the slot of the
// same name fetches from, and that slot runs once per row.
class TestPriceFiles : public QObject {
  Q_OBJECT

 private slots:
  // Both workbooks hold the same cells, once with a shared-strings table and once with
  // libxlsxwriter's constant-memory mode, which stores strings inline; both must read alike.
  void xlsxFromLibxlsxwriter_data() {
    QTest::addColumn<bool>("constantMemory");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings, constant memory") << true;
  }
  // Merged header rows, numbers kept as text, a formula's cached value, empty
  // rows between, a row whose first cells are empty: each row and its number.
  void xlsxFromLibxlsxwriter() {
    QFETCH(bool, constantMemory);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("offers.xlsx"));
    WriteWithLibxlsxwriter(path, constantMemory);
    // The kind comes from the contents, a zip container; kindOfFile shows the name does not decide
    // it.
    QCOMPARE(prices::KindOfFile(path), FileKind::Xlsx);
    QCOMPARE(Lines(ReadAll(path)), kWrittenRows);

    // A second reader checks the sheet name, taken from the workbook, and progress. Total is the
    // file size in bytes. After the last row, Done is above zero but may stay below Total for a
    // workbook, whereas the csv case requires the two to be equal.
    std::unique_ptr<prices::SheetReader> reader = prices::OpenSheet(path);
    QCOMPARE(reader->SheetName(), QStringLiteral("Прайс"));
    QCOMPARE(reader->Total(), QFileInfo(path).size());
    SheetRow row;
    while (reader->Next(row)) {
    }
    QVERIFY(reader->Done() > 0 && reader->Done() <= reader->Total());
  }

  // The first sheet of a workbook written by openpyxl (inline strings, links
  // from the container's root, a boolean, a date kept as its number).
  void xlsxFromOpenpyxl() {
    SKIP_WITHOUT_XLSX_READER();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("openpyxl.xlsx"));
    QProcess p;
    // The interpreter comes from XlsxReaderPython. The two-minute wait bounds a hung run, and a
    // nonzero exit prints the script's standard error.
    p.start(XlsxReaderPython(), {SourceFile(QStringLiteral("tests/prices/write_offers.py")), path});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // The boolean comes out as TRUE and the date as the plain number stored for it; rows 4 and 5
    // are empty and skipped.
    QCOMPARE(Lines(ReadAll(path)),
             QStringList({QStringLiteral("1: Код | Виробник | Назва | Ціна | Валюта | Наявність | Термін"),
                          QStringLiteral("2: OC 90 | KNECHT | Фільтр оливи | 245.5 | UAH | 12 | 1"),
                          QStringLiteral("3: 0451103346 | BOSCH | Фільтр «Bosch» | 0.3 | EUR | TRUE | 2"),
                          QStringLiteral("6:  |  | Свічка запалювання | -15.25"),
                          QStringLiteral("7: GDB1330 | 45688 |  | 1234567890123")}));
    QCOMPARE(prices::OpenSheet(path)->SheetName(), QStringLiteral("Прайс"));
  }

  // What the writers above do not make: shared strings of rich text runs with
  // phonetic hints, rows and cells without a position, every cell type, and
  // numbers as other programs store them.
  void xlsxCellKinds() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsx"));
    // Index 1 is rich text: the runs' text is joined, the run format and the phonetic hint in rPh
    // are left out, and the preserved trailing blanks stay, giving "Фільтр оливи  ". Index 2 is an
    // empty string.
    const QByteArray shared =
        "<si><t>Код</t></si>"
        "<si><r><rPr><b/></rPr><t>Фільтр </t></r><r><t xml:space=\"preserve\">оливи  </t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>фонетика</t></rPh></si>"
        "<si><t/></si>";
    // Row 2 has no B2, so an empty cell stands between Код and the rich text. The row without r
    // becomes row 3, and its six cells without r fill A to F in turn.
    const QByteArray sheet =
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c></row>"
        // No positions: the row after 2 and the columns one after another.
        "<row><c t=\"inlineStr\"><is><r><t>Інлайн</t></r><r><t> текст</t></r></is></c>"
        "<c><v>12.50</v></c><c t=\"n\"><v>0.30000000000000004</v></c><c><v>2.5E+3</v></c>"
        "<c><v>1.0000000000000001E-5</v></c><c><v>3.0</v></c></row>"
        "<row r=\"5\"><c r=\"B5\" t=\"b\"><v>0</v></c><c r=\"C5\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"D5\" t=\"str\"><f>CONCAT(A2,\"x\")</f><v>Кодx</v></c>"
        "<c r=\"E5\"><f>1/3</f><v>0.33333333333333331</v></c><c r=\"F5\" s=\"3\"/></row>"
        // Error values, empty strings and formats only: a row of nothing.
        "<row r=\"6\"><c r=\"A6\" t=\"e\"><v>#N/A</v></c><c r=\"B6\" t=\"s\"><v>2</v></c>"
        "<c r=\"C6\" s=\"1\"/></row>"
        "<row r=\"7\" spans=\"1:2\"><c r=\"AA7\"><v>-0.5</v></c></row>";
    // Shared strings are given, so the workbook gets their relationship and part.
    WriteWorkbook(path, sheet, shared);
    // Numbers lose their noise and trailing zeros: 12.50 gives 12.5, 0.30000000000000004 gives
    // 0.3, 2.5E+3 gives 2500, and 0.33333333333333331 is cut to 15 digits. In row 5, A5 is absent,
    // the error and the style-only F5 give nothing, and the str formula gives its cached Кодx. Row
    // 6 holds only an error, an empty string and a style, so it is dropped. AA is the 27th column,
    // so 26 empty cells precede -0.5, whatever spans says.
    QCOMPARE(Lines(ReadAll(path)),
             QStringList({QStringLiteral("2: Код |  | Фільтр оливи  "),
                          QStringLiteral("3: Інлайн текст | 12.5 | 0.3 | 2500 | 0.00001 | 3"),
                          QStringLiteral("5:  | FALSE |  | Кодx | 0.333333333333333"),
                          QStringLiteral("7: ") + QStringLiteral(" | ").repeated(26) + QStringLiteral("-0.5")}));
    QCOMPARE(prices::OpenSheet(path)->SheetName(), QStringLiteral("Лист1"));
  }

  void xlsxMarkup_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("rows");
    // Every element has the prefix x bound to the main namespace, and a CR LF follows the XML
    // declaration.
    QTest::newRow("names with a namespace prefix")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<x:worksheet xmlns:x=\"") + kMainNs +
               "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>Код</x:t>"
               "</x:is></x:c><x:c r=\"B1\"><x:v>5</x:v></x:c></x:row></x:sheetData></x:worksheet>"
        << QStringList({QStringLiteral("1: Код | 5")});
    // The commented-out row must be ignored; read as markup, it would add a row holding 1.
    // Single-quoted attributes, the predefined entities and decimal and hex character references
    // are decoded, and CDATA is taken as is, keeping its & and < literal.
    QTest::newRow("entities, character references, CDATA, comments")
        << QByteArray("<worksheet xmlns=\"") + kMainNs +
               "\">\n  <sheetData>\n    <!-- <row r=\"1\"><c><v>1</v></c></row> -->\n"
               "    <row r='1'>\n      <c r='A1' t='inlineStr'><is><t>A&amp;B &lt;C&gt; &#1060;&#x456; "
               "&quot;Q&apos;</t></is></c>\n      <c r=\"B1\" t=\"inlineStr\"><is><t><![CDATA[<raw & "
               "text>]]></t></is></c>\n    </row>\n  </sheetData>\n</worksheet>\n"
        << QStringList({QStringLiteral("1: A&B <C> Фі \"Q' | <raw & text>")});
    // note="a>b" puts > inside a quoted attribute, where it must not end the row tag. xml:space
    // keeps the leading and trailing blanks, and the CR LF in the text becomes one line feed, as
    // XML line-end handling requires. The missing B2 leaves an empty middle cell, and the str
    // formula gives its cached так.
    QTest::newRow("line breaks and blanks kept, '>' inside an attribute")
        << QByteArray("<worksheet xmlns=\"") + kMainNs +
               "\"><sheetData><row r=\"2\" note=\"a>b\"><c r=\"A2\" t=\"inlineStr\"><is><t "
               "xml:space=\"preserve\">  рядок\r\nдругий </t></is></c><c r=\"C2\" t=\"str\">"
               "<f>IF(A1&gt;0,\"так\",\"ні\")</f><v>так</v></c></row></sheetData></worksheet>"
        << QStringList({QStringLiteral("2:   рядок\nдругий  |  | так")});
  }
  // Markup that workbook programs other than the ones above write.
  void xlsxMarkup() {
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("markup.xlsx"));
    // The sheet XML is stored exactly as given, so the markup under test reaches the reader
    // unchanged.
    WriteWorkbookXml(path, sheet);
    QCOMPARE(Lines(ReadAll(path)), rows);
  }

  // A million rows that only carry a format hold no price: nothing comes out.
  void xlsxMillionEmptyRows() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
    QByteArray sheet;
    // Reserving 60 MiB up front spares the million appends most reallocations; the array still
    // grows if the text runs past it.
    sheet.reserve(60 << 20);
    for (int r = 1; r <= 1000000; ++r) {
      const QByteArray n = QByteArray::number(r);
      // The row and its one cell carry only a style, so no row has content.
      sheet += "<row r=\"" + n + "\" s=\"1\" customFormat=\"1\"><c r=\"A" + n + "\" s=\"1\"/></row>";
    }
    WriteWorkbook(path, sheet);
    std::unique_ptr<prices::SheetReader> reader = prices::OpenSheet(path);
    SheetRow row;
    // The first Next must already return false, having gone past all million rows.
    QVERIFY(!reader->Next(row));
    // Asked for 10 rows, PreviewRows finds none and returns an empty list.
    QVERIFY(prices::PreviewRows(path, 10).isEmpty());
  }

  // An old Excel workbook: the checked-in one, and where LibreOffice is at
  // hand, one it makes from the same CSV just now.
  void xls() {
    // The fixture .xls, the fixture CSV and LibreOffice's conversion must all read as these rows.
    // Row 4 is empty and skipped; the spaced code and ">10" stay text.
    const QStringList expected = {
        QStringLiteral("1: Код | Виробник | Назва | Ціна | Валюта | Наявність | Термін"),
        QStringLiteral("2: OC 90 | KNECHT | Фільтр оливи | 245.5 | UAH | 12 | 1"),
        QStringLiteral("3: 0 986 452 041 | BOSCH | Фільтр оливи «Bosch» | 198 | UAH | >10 | 2"),
        QStringLiteral("5: GDB1330 | TRW | Колодки гальмівні передні | 1350.75 | EUR | 4 | 3"),
        QStringLiteral("6:  |  | Свічка запалювання | 0.3 | UAH")};
    const QString fixture = SourceFile(QStringLiteral("tests/prices/fixtures/offers.xls"));
    QCOMPARE(prices::KindOfFile(fixture), FileKind::Xls);
    QCOMPARE(Lines(ReadAll(fixture)), expected);
    // The CSV is read with a detected format.
    QCOMPARE(Lines(ReadAll(SourceFile(QStringLiteral("tests/prices/fixtures/offers.csv")))), expected);

    // Without LibreOffice on the PATH, the case ends here, having checked the fixtures alone.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty()) return;
    QTemporaryDir dir;
    QProcess p;
    // A profile in the temporary directory keeps the conversion off the user's own LibreOffice
    // profile. The import options go to the CSV filter as written.
    p.start(office, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                     QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1,,1033"),
                     QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                     dir.path(), SourceFile(QStringLiteral("tests/prices/fixtures/offers.csv"))});
    // The output takes the CSV's base name, which is also the sheet name checked below.
    QVERIFY(p.waitForFinished(180000));
    const QString converted = dir.filePath(QStringLiteral("offers.xls"));
    // If no file appeared, LibreOffice's standard error is printed with the failure.
    QVERIFY2(QFile::exists(converted), p.readAllStandardError().constData());
    QCOMPARE(Lines(ReadAll(converted)), expected);
    QCOMPARE(prices::OpenSheet(converted)->SheetName(), QStringLiteral("offers"));
  }

  void csv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvFormat>("detected");
    QTest::addColumn<QStringList>("rows");
    // UTF-8 with its byte order mark, commas, CR LF, no line break at the end.
    QTest::newRow("utf-8, comma")
        << QByteArray("\xEF\xBB\xBF") +
               QStringLiteral("Код,Назва,Ціна\r\nA-1,Фільтр,12.50\r\n\r\n,,\r\n\"B,2\",\"Колодки "
                              "\"\"TRW\"\"\",1350\r\nC3,Свічка")
                   .toUtf8()
        << CsvFormat{u',', "UTF-8"}
        << QStringList({QStringLiteral("1: Код | Назва | Ціна"), QStringLiteral("2: A-1 | Фільтр | 12.50"),
                        QStringLiteral("5: B,2 | Колодки \"TRW\" | 1350"), QStringLiteral("6: C3 | Свічка")});
    // Windows-1251, semicolons, a quoted field with the separator, another with
    // a line break and doubled quotes, decimal commas, empty fields at the end.
    QTest::newRow("windows-1251, semicolon")
        << EncodeCp1251(QStringLiteral("Код;Назва;Ціна\n\"X;1\";\"Ремінь\r\nГРМ \"\"Gates\"\"\";250,5\n"
                                       "Y2;;\n;\"\";  \nZ3;Ґудзик їжака;1\n"))
        << CsvFormat{u';', "Windows-1251"}
        << QStringList({QStringLiteral("1: Код | Назва | Ціна"),
                        QStringLiteral("2: X;1 | Ремінь\nГРМ \"Gates\" | 250,5"), QStringLiteral("4: Y2"),
                        QStringLiteral("6: Z3 | Ґудзик їжака | 1")});
  }
  void csv() {
    QFETCH(QByteArray, bytes);
    QFETCH(CsvFormat, detected);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("offers.csv"));
    WriteFile(path, bytes);
    QCOMPARE(prices::KindOfFile(path), FileKind::Csv);
    // Detection is fed the same bytes the file holds, byte order mark included.
    QCOMPARE(prices::DetectCsvFormat(bytes), detected);
    QCOMPARE(Lines(ReadAll(path)), rows);
    // Passing the detected format must give the same rows as detecting it again.
    QCOMPARE(Lines(ReadAll(path, &detected)), rows);

    std::unique_ptr<prices::SheetReader> reader = prices::OpenSheet(path);
    SheetRow row;
    while (reader->Next(row)) {
    }
    // For CSV, progress counts bytes: after the last row, Done reaches Total, the file's full
    // size.
    QCOMPARE(reader->Done(), reader->Total());
    QCOMPARE(reader->Total(), bytes.size());
  }

  // The format the user set wins over what the file looks like.
  void csvFormatGiven() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.txt"));
    // Detection settles on the bar here, so the semicolons stay inside the third cell; the given
    // ';' below splits each line in two instead.
    WriteFile(path, EncodeCp1251(QStringLiteral("A|1|Фара;ліва\nB|2|Ліхтар;права\n")));
    QCOMPARE(Lines(ReadAll(path)),
             QStringList({QStringLiteral("1: A | 1 | Фара;ліва"), QStringLiteral("2: B | 2 | Ліхтар;права")}));
    const CsvFormat given{u';', "Windows-1251"};
    QCOMPARE(Lines(ReadAll(path, &given)),
             QStringList({QStringLiteral("1: A|1|Фара | ліва"), QStringLiteral("2: B|2|Ліхтар | права")}));
  }

  void detectCsvFormat_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("semicolons") << QByteArray("a;b;c\n1;2;3\n") << QChar(u';') << QByteArray("UTF-8");
    QTest::newRow("commas") << QByteArray("a,b,c\r\n1,2,3\r\n") << QChar(u',') << QByteArray("UTF-8");
    QTest::newRow("tabs") << QByteArray("a\tb\tc\n1\t2\t3\n") << QChar(u'\t') << QByteArray("UTF-8");
    QTest::newRow("bars") << QByteArray("a|b\n1|2\n") << QChar(u'|') << QByteArray("UTF-8");
    // The commas inside the numbers must not outvote the semicolons.
    QTest::newRow("decimal commas in a semicolon file")
        << QStringLiteral("Код;Ціна\nA;12,5\nB;3,75\n").toUtf8() << QChar(u';') << QByteArray("UTF-8");
    // The title line has no separator; the comma is still found from the table below it.
    QTest::newRow("a title line above the table")
        << QStringLiteral("Прайс на 01.02.2025\nКод,Назва,Ціна\nA,B,1\nC,D,2\n").toUtf8() << QChar(u',')
        << QByteArray("UTF-8");
    // The semicolons occur only inside quotes, doubled quotes included, so the comma wins.
    QTest::newRow("separators inside quotes")
        << QByteArray("\"a;b\",c\n\"d;e\",f\n\"g \"\"h;i\"\"\",j\n") << QChar(u',') << QByteArray("UTF-8");
    // Cyrillic in Windows-1251 must be told apart from UTF-8.
    QTest::newRow("windows-1251") << EncodeCp1251(QStringLiteral("Код;Назва\nА1;Фільтр\n")) << QChar(u';')
                                  << QByteArray("Windows-1251");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "a,b\n") << QChar(u',') << QByteArray("UTF-8");
    // A head may stop inside a letter: chopped(1) drops the last byte of the two-byte final
    // letter, and the text must still count as UTF-8.
    QTest::newRow("utf-8 cut inside a letter")
        << QStringLiteral("Код;Ціна\nA;1\nB;Ціна").toUtf8().chopped(1) << QChar(u';') << QByteArray("UTF-8");
    // With no separator on any line, detection falls back to the semicolon.
    QTest::newRow("one column") << QByteArray("A1\nB2\n") << QChar(u';') << QByteArray("UTF-8");
  }
  void detectCsvFormat() {
    QFETCH(QByteArray, head);
    QFETCH(QChar, separator);
    QFETCH(QByteArray, encoding);
    const CsvFormat format = prices::DetectCsvFormat(head);
    QCOMPARE(format.separator, separator);
    QCOMPARE(format.encoding, encoding);
  }

  void kindOfFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileKind>("kind");
    // The contents decide over the name: this .dat file must be taken as Xlsx.
    QTest::newRow("zip named otherwise") << "offers.dat" << QByteArray("PK\x03\x04rest", 8) << FileKind::Xlsx;
    // The .bin name is ignored and the contents give Xls.
    QTest::newRow("ole2") << "offers.bin" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest") << FileKind::Xls;
    QTest::newRow("text named .txt") << "offers.txt" << QByteArray("a;b\n") << FileKind::Csv;
    // Windows-1251 text with no suffix at all is still CSV.
    QTest::newRow("text without a suffix") << "offers" << EncodeCp1251(QStringLiteral("Код;Ціна\n")) << FileKind::Csv;
  }
  void kindOfFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(FileKind, kind);
    QTemporaryDir dir;
    WriteFile(dir.filePath(name), bytes);
    QCOMPARE(prices::KindOfFile(dir.filePath(name)), kind);
  }

  // Each row gives the file name, how badFiles makes the file, and a fragment the error text must
  // contain.
  void badFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("random bytes") << "offers.csv" << "random" << "не є таблицею";
    QTest::newRow("a picture") << "offers.xlsx" << "png" << "не є таблицею";
    QTest::newRow("empty") << "offers.csv" << "empty" << "порожній";
    // Nothing is written for this case, so the path does not exist.
    QTest::newRow("missing") << "offers.xlsx" << "missing" << "немає";
    QTest::newRow("xlsx cut in half") << "offers.xlsx" << "half" << "пошкоджений";
    QTest::newRow("xlsx damaged inside its sheet") << "offers.xlsx" << "damaged" << "пошкоджений";
    QTest::newRow("zip of something else") << "offers.xlsx" << "zip" << "не книга Excel";
    QTest::newRow("xls cut in half") << "offers.xls" << "xls half" << "пошкоджений";
    // The container is whole, but its sheet's XML stops inside row 2, and the error must name that
    // row.
    QTest::newRow("sheet broken off in a whole container") << "offers.xlsx" << "xml cut" << "рядка 2";
    QTest::newRow("quote never closed") << "offers.csv" << "quote" << "лапки, відкриті в рядку 2";
  }
  // Never a crash and never fewer rows without a word: an error that names the file.
  void badFiles() {
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QString, fragment);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (how == u"random") {
      // A fixed seed makes the random bytes the same on every run.
      QRandomGenerator random(20250201);
      QByteArray bytes(100000, Qt::Uninitialized);
      for (char& c : bytes) c = char(random.bounded(256));
      WriteFile(path, bytes);
    } else if (how == u"png") {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::red);
      // The format argument makes a PNG whatever the .xlsx suffix says.
      QVERIFY(image.save(path, "PNG"));
    } else if (how == u"empty") {
      WriteFile(path, {});
    } else if (how == u"half" || how == u"damaged") {
      // Enough rows that the sheet fills most of the container.
      lxw_workbook* wb = workbook_new(path.toUtf8().constData());
      lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
      QRandomGenerator random(7);
      for (int r = 0; r < 20000; ++r) {
        worksheet_write_string(ws, r, 0, QByteArray::number(random.generate()).constData(), nullptr);
        worksheet_write_number(ws, r, 1, random.bounded(100000) / 100.0, nullptr);
      }
      QCOMPARE(int(workbook_close(wb)), int(LXW_NO_ERROR));
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QByteArray bytes = f.readAll();
      if (how == u"half") {
        // Cutting off the second half drops the zip's central directory, which sits at the end.
        bytes.truncate(bytes.size() / 2);
      } else {
        const qsizetype middle = bytes.size() / 2;
        // A fixed pattern overwrites 2000 bytes at the middle while size and directory stay as
        // written, so the container still opens and the damage lies in compressed data.
        for (qsizetype i = middle; i < middle + 2000; ++i) bytes[i] = char(i * 7);
      }
      f.close();
      WriteFile(path, bytes);
    } else if (how == u"zip") {
      // A valid zip whose only part is not one of a workbook's.
      WriteZip(path, {{QStringLiteral("word/document.xml"), "<document/>"}});
    } else if (how == u"xls half") {
      QFile fixture(SourceFile(QStringLiteral("tests/prices/fixtures/offers.xls")));
      QVERIFY(fixture.open(QIODevice::ReadOnly));
      // Only the first 1500 bytes of the fixture are kept, cutting the workbook short.
      WriteFile(path, fixture.readAll().left(1500));
    } else if (how == u"xml cut") {
      WriteWorkbookXml(path, QByteArray("<worksheet xmlns=\"") + kMainNs +
                                 "\"><sheetData><row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v>");
    } else if (how == u"quote") {
      WriteFile(path, "a;b\n\"c;d\n1;2\n3;4\n");
    }
    ExpectFileError(path, fragment);
  }

  void previewRows() {
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("offers.xlsx"));
    WriteWithLibxlsxwriter(xlsx, true);
    // Four rows asked for give the first four with content, rows 1 to 4.
    QCOMPARE(Lines(prices::PreviewRows(xlsx, 4)), kWrittenRows.mid(0, 4));
    // Asking for more than the sheet holds gives all eight rows without an error.
    QCOMPARE(Lines(prices::PreviewRows(xlsx, 100)), kWrittenRows);
    const QString csv = dir.filePath(QStringLiteral("offers.csv"));
    WriteFile(csv, EncodeCp1251(QStringLiteral("\n\nКод;Ціна\n\n;\nA;1\nB;2\n")));
    const CsvFormat given{u';', "Windows-1251"};
    QCOMPARE(Lines(prices::PreviewRows(csv, 2, &given)),
             QStringList({QStringLiteral("3: Код | Ціна"), QStringLiteral("6: A | 1")}));
    // A limit of zero gives an empty list, here with no format given.
    QVERIFY(prices::PreviewRows(csv, 0).isEmpty());
  }
};

ORVELA_TEST_MAIN(TestPriceFiles)
#include "test_price_files.moc"
