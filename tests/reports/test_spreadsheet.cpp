// The spreadsheet writer read back by a real reader: merged formats, cell
// types, widths, page setup; and the ways a spreadsheet cannot be produced.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include "app/Errors.h"
#include "app/Seams.h"
#include "reports/Spreadsheet.h"
#include "reports/SpreadsheetExport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

using namespace sheet;

namespace {

// Three columns; a bold filled centred header over A1:C1, borders over A1:C3
// and a left-aligned B2:C3, so that cells carry two or three layers at once.
Sheet Sample(int dataRows = 2) {
  Sheet s;
  s.name = QStringLiteral("Проба");
  s.columnWidths = {12, 46, 11.5};
  s.columnStyle.fontName = QStringLiteral("Arial");
  s.columnStyle.fontSize = 10;
  Style header;
  header.bold = true;
  header.fill = kCyan;
  header.align = Align::Centre;
  Style border;
  border.border = true;
  Style left;
  left.align = Align::Left;
  const QString last = QString::number(dataRows + 1);
  s.areas = {Range("A1:C1", header), Range("A1:C" + last, border), Range("B2:C" + last, left)};
  s.rowCount = dataRows + 1;
  s.row = [](int r) -> QList<Cell> {
    if (r == 0) return {Cell::MakeText("Код"), Cell::MakeText("Сума"), Cell::MakeText("Дата")};
    return {Cell::MakeText("00123"), Cell::MakeNumber(1234.5 * r, kAmountFormat),
            Cell::MakeDate(QDate(2026, 1, 2))};
  };
  s.landscape = true;
  s.leftMargin = 0.94;
  s.rightMargin = s.topMargin = s.bottomMargin = 0.44;
  s.selectedRow = 1;
  return s;
}

QJsonObject CellAt(const QJsonObject& book, const char* ref) {
  return book["cells"].toObject()[ref].toObject();
}

}  // namespace

class SpreadsheetTest : public QObject {
  Q_OBJECT
 private slots:
  void writesWhatTheReaderSees_data() {
    QTest::addColumn<bool>("constantMemory");
    QTest::newRow("constant memory") << true;
    QTest::newRow("in memory") << false;
  }
  void writesWhatTheReaderSees() {
    QFETCH(bool, constantMemory);
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    const QString path = folder.file("a.xlsx");
    QVERIFY(WriteSheet(Sample(), path, {}, constantMemory));
    const QJsonObject book = ReadXlsx(path);
    QCOMPARE(book["sheets"].toArray().size(), 1);
    QCOMPARE(book["name"].toString(), QString("Проба"));
    QCOMPARE(book["widths"].toObject()["A"].toDouble(), 12.0 + 0.7109375);
    QCOMPARE(book["paper"].toString(), QString("9"));
    QCOMPARE(book["orientation"].toString(), QString("landscape"));
    QCOMPARE(book["margins"].toArray(), (QJsonArray{0.94, 0.44, 0.44, 0.44}));
    QCOMPARE(book["selection"].toString(), QString("A2"));

    const QJsonObject a1 = CellAt(book, "A1");
    QCOMPARE(a1["v"].toString(), QString("Код"));
    QCOMPARE(a1["font"].toString(), QString("Arial"));
    QCOMPARE(a1["size"].toDouble(), 10.0);
    QVERIFY(a1["bold"].toBool());
    QCOMPARE(a1["fill"].toString(), QString("FF00FFFF"));
    QCOMPARE(a1["align"].toString(), QString("center"));
    QCOMPARE(a1["border"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));

    const QJsonObject code = CellAt(book, "A2");  // text keeps its zeros, no apostrophe
    QCOMPARE(code["t"].toString(), QString("s"));
    QCOMPARE(code["v"].toString(), QString("00123"));
    QVERIFY(!code["bold"].toBool());
    QVERIFY(code["fill"].isNull());
    QVERIFY(code["align"].isNull());
    QCOMPARE(code["border"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
    const QJsonObject sum = CellAt(book, "B3");
    QCOMPARE(sum["t"].toString(), QString("n"));
    QCOMPARE(sum["v"].toDouble(), 2469.0);
    QCOMPARE(sum["fmt"].toString(), kAmountFormat);
    QCOMPARE(sum["align"].toString(), QString("left"));
    QCOMPARE(sum["font"].toString(), QString("Arial"));
    const QJsonObject date = CellAt(book, "C2");
    QCOMPARE(date["t"].toString(), QString("d"));
    QCOMPARE(date["v"].toString(), QString("2026-01-02"));
    QCOMPARE(date["fmt"].toString(), kDateFormat);
  }

  // Rows of the data that are not written still carry the areas' formats.
  void stylesEmptyCellsOfAnArea() {
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    Sheet s = Sample(0);
    Style border;
    border.border = true;
    s.areas.append(Range("A1:C3", border));
    QVERIFY(WriteSheet(s, folder.file("b.xlsx")));
    const QJsonObject book = ReadXlsx(folder.file("b.xlsx"));
    QCOMPARE(CellAt(book, "C3")["border"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
    QVERIFY(CellAt(book, "C3")["v"].isNull());
  }

  // The ways the file cannot be written: a folder that is a regular file
  // (root ignores permissions, not this), and a full disk (/dev/full behind
  // the name). Each gives the reason and leaves nothing at the path.
  void failsWithReasonAndLeavesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("parent is a file") << "notdir";
    QTest::newRow("disk full") << "full";
  }
  void failsWithReasonAndLeavesNothing() {
    QFETCH(QString, kind);
    TestFolder folder;
    QString path;
    if (kind == "notdir") {
      QFile plain(folder.file("plain"));
      QVERIFY(plain.open(QIODevice::WriteOnly));
      plain.close();
      path = folder.file("plain/a.xlsx");
    } else {
      if (!QFile::exists("/dev/full")) QSKIP("no /dev/full");
      path = folder.file("full.xlsx");
      QVERIFY(QFile::link("/dev/full", path));
    }
    try {
      WriteSheet(Sample(), path);
      QFAIL("no error");
    } catch (const FileError& e) {
      QVERIFY2(e.text().contains(path), qPrintable(e.text()));
      QCOMPARE(e.text().startsWith("На диску недостатньо місця"), kind == "full");
    }
    QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
    QVERIFY(QFile::exists("/dev/full") || kind == "notdir");
  }

  void cancelLeavesNothing() {
    TestFolder folder;
    const QString path = folder.file("c.xlsx");
    int calls = 0;
    QVERIFY(!WriteSheet(Sample(2000), path, [&](int done, int total) {
      ++calls;
      return done < total / 2;
    }));
    QVERIFY(calls >= 2);
    QVERIFY(!QFile::exists(path));
  }

  // Shown: a readable unique name in the user's exports folder, opened.
  void showsInTheExportsFolder() {
    TestFolder folder;
    qputenv("XDG_CACHE_HOME", folder.path().toUtf8());
    fake::SetNow(QDateTime(QDate(2026, 12, 13), QTime(1, 30, 5)));
    const QString first = ShowSheet(Sample(), nullptr);
    const QString second = ShowSheet(Sample(), nullptr);
    const QString dir = folder.path() + "/orvela/exports/";
    QCOMPARE(first, dir + "Проба 2026-12-13 01-30-05.xlsx");
    QCOMPARE(second, dir + "Проба 2026-12-13 01-30-05 (2).xlsx");
    QVERIFY(QFileInfo(first).size() > 0);
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 2);
    QCOMPARE(started[0].program, QString("open"));
    QCOMPARE(started[0].arguments, QStringList{first});
    // A name from the user's text never leaves the folder.
    Sheet s = Sample();
    s.name = "../../x/y";
    QVERIFY(ShowSheet(s, nullptr).startsWith(dir + "_._.._x_y "));
  }

  // The file is written, but nothing on the desktop opens it: the user hears
  // so, with the file's place, instead of nothing happening.
  void unopenedSheetIsReported() {
    TestFolder folder;
    qputenv("XDG_CACHE_HOME", folder.path().toUtf8());
    fake::SetOpeningsFail(true);
    const QString path = ShowSheet(Sample(), nullptr);
    fake::SetOpeningsFail(false);
    QVERIFY(QFileInfo(path).size() > 0);
    QVERIFY(fake::TakeMessages().isEmpty());  // heard once the opener has ended
    QList<fake::ShownMessage> shown;
    QTRY_VERIFY((shown += fake::TakeMessages()).size() == 1);
    const QStringList lines = shown[0].text.split('\n');
    QCOMPARE(lines.value(0), QString("Неможливо підключитись до серверу Excel"));
    QVERIFY2(lines.value(1).contains(path), qPrintable(shown[0].text));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
  }

  void showFailsWithTheMessage() {
    TestFolder folder;
    QFile plain(folder.file("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("XDG_CACHE_HOME", folder.file("plain").toUtf8());
    try {
      ShowSheet(Sample(), nullptr);
      QFAIL("no error");
    } catch (const OrvelaError& e) {
      const QStringList lines = e.text().split('\n');
      QCOMPARE(lines.value(0), QString("Неможливо підключитись до серверу Excel"));
      QVERIFY2(lines.value(1).contains(folder.file("plain")), qPrintable(e.text()));
    }
    QVERIFY(fake::TakeStarted().isEmpty());
    QCOMPARE(QFileInfo(folder.file("plain")).size(), 0);
  }
};

ORVELA_TEST_MAIN(SpreadsheetTest)
#include "test_spreadsheet.moc"
