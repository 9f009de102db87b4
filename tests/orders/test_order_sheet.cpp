// The order's spreadsheet read back: header block, captions, lines with their
// amounts as numbers, the lines the totals count, and the editor's button.
#include <QCheckBox>
#include <QJsonArray>
#include <QTest>
#include <QToolButton>

#include "app/Formats.h"
#include "app/Seams.h"
#include "orders/OrderEditor.h"
#include "orders/OrderSheet.h"
#include "reports/Spreadsheet.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

namespace {

// nb is a no-break space, used as the thousands separator in the amount texts. The sheet has to
// read "1 000,00" written this way as the number 1000 (cell F6).
const QString nb = QString(QChar(0x00A0));
// These are the borders of a table cell, one thin entry per side. Comparing a cell's border array
// against this tells the bordered caption and line cells apart from the header cells, which have
// no such border.
const QJsonArray kThin{"thin", "thin", "thin", "thin"};

// Builds one twelve-column order row in column order. Only the code, the sale sum and the profit
// vary between calls. The count is "2", the purchase price is "1 000,00", and the note is the last
// column.
OrderRow Line(const QString& code, const QString& sale, const QString& profit) {
  return {code,
          "Фільтр",
          "Bosch",
          "Audi A4",
          "2",
          "1" + nb + "000,00",
          "1" + nb + "200,00",
          "2" + nb + "000,00",
          sale,
          profit,
          "Омега",
          "терміново"};
}

// Wraps the rows in a fixed header with debt "2 300,00", prepayment "100", discount "7" and number
// "125". The header text checks in layoutAndLines rely on these values.
orders::OrderData Order(QList<OrderRow> rows) {
  orders::OrderData o;
  o.header = {"Петренко Іван",
              "Борг",
              "100",
              "2" + nb + "300,00",
              "Грн.",
              QDate(2026, 5, 14),
              QDate(2026, 5, 20),
              "Прийняте",
              "7",
              "125"};
  o.rows = std::move(rows);
  return o;
}

// Builds the sheet, writes it as xlsx and parses the file back into JSON. If the write fails, it
// returns an empty object, so every later lookup finds nothing and the comparisons fail rather
// than crash.
QJsonObject Written(const orders::OrderData& order, bool discountApplied, const QString& path) {
  if (!sheet::WriteSheet(orders::OrderSheet(order, discountApplied), path)) return {};
  return ReadXlsx(path);
}

// A cell that was never written gives an empty object, so its "v" reads as null. orderWithoutLines
// relies on this.
QJsonObject At(const QJsonObject& book, const QString& ref) {
  return book["cells"].toObject()[ref].toObject();
}

}  // namespace

class OrderSheetTest : public QObject {
  Q_OBJECT
 private slots:
  void layoutAndLines() {
    // The rest of the test needs the external xlsx reader; the test is skipped when it is absent.
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    const QJsonObject book =
        Written(Order({Line("00123", "2" + nb + "400,00", "-1" + nb + "400,50")}), true,
                folder.file("o.xlsx"));
    // The sheet's name is built from the header number "125".
    QCOMPARE(book["name"].toString(), QString("Замовлення №125"));
    QStringList widths;
    for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"})
      widths << QString::number(qRound(book["widths"].toObject()[c].toDouble() - 0.71));
    QCOMPARE(widths.join(','), QString("20,25,20,25,15,15,18,18,18,20,25,20"));
    QCOMPARE(book["orientation"].toString(), QString("landscape"));
    QCOMPARE(book["paper"].toString(), QString("9"));
    QCOMPARE(book["margins"].toArray(), (QJsonArray{0.94, 0.44, 0.44, 0.44}));
    QCOMPARE(book["selection"].toString(), QString("A5"));

    // The header block fills columns A, C and E of rows 1–4. The sale sum in E2 is the sum of the
    // lines (2 400,00). The debt in C3 comes from the header, not from the lines.
    const QList<QPair<QString, QString>> head = {{"A1", "Клієнт: Петренко Іван"},
                                                 {"C1", "№ Замовлення: 125"},
                                                 {"A2", "Дата замовлення: 14.05.2026"},
                                                 {"C2", "Дата видачі: 20.05.2026"},
                                                 {"E2", "Сума продажу: 2" + nb + "400,00"},
                                                 {"A3", "Стан оплати: Борг"},
                                                 {"C3", "Борг: 2" + nb + "300,00"},
                                                 {"E3", "Стан замовлення: Прийняте"},
                                                 {"A4", "Передплата: 100"},
                                                 {"C4", "Валюта: Грн."},
                                                 {"E4", "Знижка: 7%(врахована)"}};
    for (const auto& [ref, text] : head) {
      QCOMPARE(At(book, ref)["v"].toString(), text);
      QCOMPARE(At(book, ref)["size"].toDouble(), 8.0);
      // Header cells share the small font of the lines but must not carry the table border.
      QVERIFY(At(book, ref)["border"].toArray() != kThin);
    }
    // Row 5 holds the column captions; J5, the profit caption, is checked in full as a sample.
    const QJsonObject caption = At(book, "J5");
    QCOMPARE(caption["v"].toString(), QString("Прибуток"));
    QVERIFY(caption["bold"].toBool());
    QCOMPARE(caption["fill"].toString(), QString("FF00FFFF"));
    QCOMPARE(caption["align"].toString(), QString("center"));
    QCOMPARE(caption["border"].toArray(), kThin);
    QCOMPARE(caption["size"].toDouble(), 10.0);
    QCOMPARE(At(book, "A5")["v"].toString(), QString("Код товару"));
    QCOMPARE(At(book, "L5")["v"].toString(), QString("Примітка"));

    // The code stays a string cell, so the leading zeros of "00123" survive.
    QCOMPARE(At(book, "A6")["t"].toString(), QString("s"));
    QCOMPARE(At(book, "A6")["v"].toString(), QString("00123"));
    QCOMPARE(At(book, "A6")["size"].toDouble(), 8.0);
    QCOMPARE(At(book, "A6")["align"].toString(), QString("left"));
    QCOMPARE(At(book, "E6")["v"].toDouble(), 2.0);
    QCOMPARE(At(book, "F6")["v"].toDouble(), 1000.0);
    QCOMPARE(At(book, "I6")["v"].toDouble(), 2400.0);
    // The profit text "-1 400,50" becomes a numeric cell of -1400.5 with a thousands format, so
    // spreadsheet sums work on it.
    QCOMPARE(At(book, "J6")["t"].toString(), QString("n"));
    QCOMPARE(At(book, "J6")["v"].toDouble(), -1400.5);
    QCOMPARE(At(book, "J6")["fmt"].toString(), QString("#,##0.00"));
    QCOMPARE(At(book, "L6")["v"].toString(), QString("терміново"));
    QCOMPARE(At(book, "L6")["border"].toArray(), kThin);
  }

  // Each row gives the header discount text, whether it was applied, and the text expected in E4.
  // An empty discount still produces the "%" and the suffix.
  void discountText_data() {
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("text");
    QTest::newRow("applied") << "7" << true << "Знижка: 7%(врахована)";
    QTest::newRow("not applied") << "7" << false << "Знижка: 7%(не врахована)";
    QTest::newRow("empty, applied") << "" << true << "Знижка: %(врахована)";
  }
  void discountText() {
    QFETCH(QString, discount);
    QFETCH(bool, applied);
    QFETCH(QString, text);
    orders::OrderData o = Order({});
    o.header.discount = discount;
    const sheet::Sheet s = orders::OrderSheet(o, applied);
    // row() and value() are zero-based here, so row 3, column 4 is cell E4 of the written book.
    QCOMPARE(s.row(3).value(4).text, text);
  }

  // The lines are the rows the totals count, so the sheet's sale total is
  // the sum of the sale sums it shows: a code of one blank is a line (as in
  // the editor), an empty code ends them.
  void linesAreTheCountedOnes() {
    // The first two codes ("A1" and a single blank) make lines. The empty code ends them, so "B2"
    // after it is neither shown nor counted.
    const orders::OrderData o = Order({Line("A1", "100,00", "1"), Line(" ", "20,00", "1"),
                                       Line("", "3,00", "1"), Line("B2", "4,00", "1")});
    const sheet::Sheet s = orders::OrderSheet(o, false);
    // Five rows above the lines (four header rows and the captions) plus two lines give seven
    // rows.
    QCOMPARE(s.rowCount, 5 + 2);
    double shown = 0;
    // Lines start at zero-based row 5, which is row 6 of the file. Summing the sale column gives
    // 100 + 20 = 120, and E2 must show that same number.
    for (int r = 5; r < s.rowCount; ++r) shown += s.row(r).value(kColSaleSum).number;
    QCOMPARE(s.row(1).value(4).text, "Сума продажу: " + FormatNumber(shown, 2));
    QCOMPARE(shown, 120.0);
  }

  void orderWithoutLines() {
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    const QJsonObject book = Written(Order({}), false, folder.file("o.xlsx"));
    // Row 6 keeps only the small font of the first line row: no values, no borders.
    QVERIFY(book["maxRow"].toInt() <= 6);
    for (const char* c : {"A6", "E6", "L6"}) QVERIFY(At(book, c)["v"].isNull());
    QCOMPARE(At(book, "L5")["border"].toArray(), kThin);
    QCOMPARE(At(book, "A5")["align"].toString(), QString("center"));
    // With no lines, the sale sum is formatted as zero with two decimals.
    QCOMPARE(At(book, "E2")["v"].toString(), QString("Сума продажу: 0,00"));
    QVERIFY(At(book, "A6")["border"].toArray() != kThin);
  }

  void editorButtonExportsWhatIsShown() {
    SKIP_WITHOUT_XLSX_READER();
    TestFolder folder;
    TestDatabase t(folder.path());
    // Points the cache location into the test folder, so anything written under it stays inside
    // the test's files.
    qputenv("XDG_CACHE_HOME", folder.path().toUtf8());
    // The editor needs a journal to notify after an edit; this one ignores the reload.
    struct : JournalView {
      void ReloadAfterOrderEdit() override {}
    } journal;
    TForm3 editor(&journal);
    editor.PrepareNew();
    const OrderRow line = Line("00123", "2" + nb + "400,00", "400,00");
    // Fills the editor's first grid row cell by cell, as a user would.
    for (int c = 0; c < kOrderColumns; ++c) editor.SetCellText(0, c, line[c]);
    QToolButton* button = Find<QToolButton>(editor, "SpeedButton7");
    QVERIFY(button->isEnabled());
    button->click();
    // No message box was raised by the export; fake::TakeMessages hands back whatever messages
    // were recorded.
    QVERIFY(fake::TakeMessages().isEmpty());
    // The export hands the file to the "open" program exactly once. The first argument is the
    // file's path, which is read back below.
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, QString("open"));
    const QJsonObject book = ReadXlsx(started[0].arguments.value(0));
    QCOMPARE(At(book, "A6")["v"].toString(), QString("00123"));
    QCOMPARE(At(book, "I6")["v"].toDouble(), 2400.0);
    // Only the one filled row is exported, so A7 is missing or empty.
    QVERIFY(At(book, "A7").isEmpty() || At(book, "A7")["v"].isNull());
  }
};

ORVELA_TEST_MAIN(OrderSheetTest)
#include "test_order_sheet.moc"
