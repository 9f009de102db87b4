// The journal's spreadsheet read back: layout, rows in date order with
// amounts as numbers and dates as dates, and the menu entry with the window's
// list left as it was.
#include <QAction>
#include <QJsonArray>
#include <QTest>
#include <QTreeView>

#include "app/Seams.h"
#include "journal/JournalSheet.h"
#include "journal/JournalWindow.h"
#include "reports/Spreadsheet.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

using namespace journal;

namespace {

// A no-break space, used as the digit group separator in the sum "1 234,50".
const QString nb = QString(QChar(0x00A0));

// Columns in order: date, client, sum, debt, currency, payment state, order state and number;
// payment and order state are fixed.
JournalRow Row(const QString& date, const QString& client, const QString& sum, const QString& debt,
               const QString& number) {
  return {date, client, sum, debt, "Грн.", "Борг", "Прийняте", number};
}

// Writes the journal's sheet and reads the file back as JSON; a failed write gives an empty
// object, so every later lookup finds nothing and the checks fail.
QJsonObject Written(const QList<JournalRow>& rows, const QString& path) {
  if (!sheet::WriteSheet(JournalSheet(rows), path)) return {};
  return ReadXlsx(path);
}

// Cells are keyed by their reference such as "C1"; a cell the file lacks gives an empty object,
// which borderEnds uses to see that nothing follows the last row.
QJsonObject At(const QJsonObject& book, const QString& ref) {
  return book["cells"].toObject()[ref].toObject();
}

// All four sides of a cell with a thin border.
const QJsonArray kThin{"thin", "thin", "thin", "thin"};

}  // namespace

class JournalSheetTest : public QObject {
  Q_OBJECT
 private slots:
  // Dates go in date order, not in the order of their texts.
  void ordersRowsByDate() {
    const QList<JournalRow> rows = {
        Row("15.12.2025", "A", "1", "0", "1"), Row("02.01.2026", "B", "1", "0", "2"),
        Row("31.01.2026", "C", "1", "0", "3"), Row("15.12.2026", "D", "1", "0", "4"),
        Row("02.01.2026", "E", "1", "0", "5")};
    QStringList clients;
    for (const JournalRow& r : RowsByDate(rows)) clients << r[kClient];
    // 2025 comes first and 15.12.2026 last; B and E share a date and keep their input order.
    QCOMPARE(clients, (QStringList{"A", "B", "E", "C", "D"}));
  }

  void layoutAndRows() {
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    const QJsonObject book =
        Written({Row("02.01.2026", "Петренко Іван", "1" + nb + "234,50", "-12,30", "00125")},
                folder.file("j.xlsx"));
    QCOMPARE(book["name"].toString(), QString(" Замовлення "));
    const QJsonObject widths = book["widths"].toObject();
    QStringList seen;
    for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H"})
      seen << QString::number(qRound(widths[c].toDouble() - 0.71));
    QCOMPARE(seen, (QStringList{"12", "46", "11", "11", "10", "14", "14", "11"}));
    QCOMPARE(book["paper"].toString(), QString("9"));
    QCOMPARE(book["orientation"].toString(), QString("landscape"));
    QCOMPARE(book["margins"].toArray(), (QJsonArray{0.54, 0.54, 0.44, 0.44}));
    QCOMPARE(book["selection"].toString(), QString("A2"));

    // The title sits in C1, bold, without the table's thin border.
    QCOMPARE(At(book, "C1")["v"].toString(), QString("Замовлення"));
    QVERIFY(At(book, "C1")["bold"].toBool());
    QVERIFY(At(book, "C1")["border"].toArray() != kThin);
    QStringList header;
    // Each header cell of row 2 is bold, filled, centred, thin-bordered, Arial 10.
    for (const char* c : {"A2", "B2", "C2", "D2", "E2", "F2", "G2", "H2"}) {
      const QJsonObject cell = At(book, c);
      header << cell["v"].toString();
      QVERIFY(cell["bold"].toBool());
      QCOMPARE(cell["fill"].toString(), QString("FF00FFFF"));
      QCOMPARE(cell["align"].toString(), QString("center"));
      QCOMPARE(cell["border"].toArray(), kThin);
      QCOMPARE(cell["font"].toString(), QString("Arial"));
      QCOMPARE(cell["size"].toDouble(), 10.0);
    }
    QCOMPARE(header, (QStringList{"Дата", "Клієнт", "Сума", "Борг", "Валюта", "Стан оплати",
                                  "Стан замовлення", "№ замовлення"}));
    // The date is written as a real date cell with an ISO value and a dd.mm.yyyy display format,
    // not as text.
    QCOMPARE(At(book, "A3")["t"].toString(), QString("d"));
    QCOMPARE(At(book, "A3")["v"].toString(), QString("2026-01-02"));
    QCOMPARE(At(book, "A3")["fmt"].toString(), QString("dd.mm.yyyy"));
    QVERIFY(At(book, "A3")["align"].isNull());
    // "1 234,50" with a no-break space becomes the number 1234.5 and "-12,30" becomes -12.3, both
    // with a two-decimal grouped format.
    QCOMPARE(At(book, "C3")["t"].toString(), QString("n"));
    QCOMPARE(At(book, "C3")["v"].toDouble(), 1234.5);
    QCOMPARE(At(book, "C3")["fmt"].toString(), QString("#,##0.00"));
    QCOMPARE(At(book, "D3")["v"].toDouble(), -12.3);
    // The number column stays text, so the leading zeros of "00125" survive.
    QCOMPARE(At(book, "H3")["v"].toString(), QString("00125"));
    for (const char* c : {"B3", "C3", "H3"}) {
      QCOMPARE(At(book, c)["align"].toString(), QString("left"));
      QVERIFY(!At(book, c)["bold"].toBool());
      QVERIFY(At(book, c)["fill"].isNull());
      QCOMPARE(At(book, c)["border"].toArray(), kThin);
    }
  }

  // 300 rows fill rows 3 to 302 and the borders end there; an empty journal
  // has the title and the bordered, still centred header only.
  void borderEnds_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("300 rows") << 300;
  }
  void borderEnds() {
    QFETCH(int, rows);
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    QList<JournalRow> list;
    for (int i = 0; i < rows; ++i) list << Row("01.03.2026", "K", "5", "0", QString::number(i));
    const QJsonObject book = Written(list, folder.file("j.xlsx"));
    // Title and header take rows 1 and 2, so n data rows end on row n + 2: 302 for 300 rows, and 2
    // for an empty journal.
    const QString last = QString::number(rows + 2);
    QCOMPARE(book["maxRow"].toInt(), rows + 2);
    QCOMPARE(At(book, "H" + last)["border"].toArray(), kThin);
    QVERIFY(At(book, "A" + QString::number(rows + 3)).isEmpty());
    QCOMPARE(At(book, "B2")["align"].toString(), QString("center"));
    // Row 302 holds the last of the 300 rows, whose number is 299.
    if (rows) QCOMPARE(At(book, "H302")["v"].toString(), QString("299"));
  }

  void menuEntryExportsAndKeepsTheList() {
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    TestDatabase t(folder.path());
    // The export goes under the cache location, so pointing that at the test folder keeps the file
    // there.
    qputenv("XDG_CACHE_HOME", folder.path().toUtf8());
    TForm1 w;
    // The window's order is neither the dates' order nor their texts' order.
    w.FillList({Row("31.01.2026", "C", "3", "0", "3"), Row("15.12.2025", "A", "1", "0", "1"),
                Row("02.01.2026", "B", "2", "0", "2")});
    QAction* entry = Find<QAction>(w, "actExport");
    QVERIFY(entry->isEnabled());
    QCOMPARE(entry->text(), QString("Експорт в MS Excel"));
    // The export shows no message and starts one program, "open", with the written file as its
    // first argument, which the test reads back.
    entry->trigger();
    QVERIFY(fake::TakeMessages().isEmpty());
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, QString("open"));
    const QJsonObject book = ReadXlsx(started[0].arguments.value(0));
    QStringList sheetClients;
    for (const char* c : {"B3", "B4", "B5"}) sheetClients << At(book, c)["v"].toString();
    // The sheet puts the rows in date order, while the window's list keeps its own order C, A, B.
    QCOMPARE(sheetClients, (QStringList{"A", "B", "C"}));
    QCOMPARE(ListTexts(Find<QTreeView>(w, "ListView1"), 1), (QStringList{"C", "A", "B"}));
  }

  void menuEntryShowsTheFailure() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QFile plain(folder.file("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The cache location now names a plain file, so the export cannot write; the test expects the
    // error box, no program started and no busy cursor left.
    qputenv("XDG_CACHE_HOME", folder.file("plain").toUtf8());
    TForm1 w;
    w.FillList({Row("15.12.2025", "A", "1", "0", "1")});
    Find<QAction>(w, "actExport")->trigger();
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.startsWith("Неможливо підключитись до серверу Excel\n"));
    QCOMPARE(shown[0].caption, QString("Orvela"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QVERIFY(fake::TakeStarted().isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }
};

ORVELA_TEST_MAIN(JournalSheetTest)
#include "test_journal_sheet.moc"
