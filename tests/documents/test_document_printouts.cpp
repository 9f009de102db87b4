// The invoice, delivery-note and sales-receipt printouts from their print
// data, read back from PDF: texts in order, places, completed amounts, the
// amount in words, heads on later pages and the receipt's two copies.
#include <QApplication>
#include <QPageLayout>
#include <QTest>
#include <memory>

#include "documents/DocumentPrintouts.h"
#include "reports/PrintPreview.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestSupport.h"

namespace {

// A non-breaking space; printLines expects it as the thousands separator in totals such as "1" +
// kNb + "025,00".
const QString kNb(QChar(0x00A0));
// For example, 540 units come to 405 points, and 353.5 units come to 265.125 points.
constexpr double kPt = 72.0 / 96;  // points per report unit

// Builds `count` identical rows in grid form and passes them through MakeDocumentPrintLines, so
// the fixtures carry lines as the printouts receive them. With the default arguments, printLines
// shows the name and code joined into the description, e.g. "Деталь1 K1".
QList<DocumentPrintLine> Lines(int count) {
  QList<QStringList> rows;
  for (int i = 1; i <= count; ++i)
    rows.append({QString("Деталь%1").arg(i), QString("K%1").arg(i), "шт", "2", "12,5", "25"});
  return MakeDocumentPrintLines(rows).lines;
}

// The totals "1 234,5" do not match the three 25,00 lines in invoice(). The printout is expected
// to show "1 234,50", so totals come from the data and are not summed from the lines.
InvoicePrintData Invoice(QList<DocumentPrintLine> lines) {
  InvoicePrintData d;
  d.number = "12";
  d.date = QDate(2026, 5, 14);
  d.recipient = "ТОВ «Автосервіс Поділля»";
  d.payer = "ФОП Коваль О.";
  d.supplier = "Орвела,м. Вінниця,067";
  d.payBy = QDate(2026, 5, 21);
  d.lines = std::move(lines);
  d.total = "1 234,5";
  d.grandTotal = "1 234,5";
  return d;
}

// invoice() and deliveryNote() read the total 21,05 back in words as "двадцять одна гривня 05
// копійок".
DeliveryNotePrintData Note(QList<DocumentPrintLine> lines) {
  DeliveryNotePrintData d;
  d.number = "7";
  d.date = QDate(2026, 5, 14);
  d.recipient = "Петренко Іван";
  d.payer = "Петренко Іван";
  d.supplier = "Орвела,м. Вінниця,067";
  d.conditions = "Передоплата";
  d.attorneySeries = "АА";
  d.attorneyNumber = "123456";
  d.attorneyDate = QDate(2026, 5, 10);
  d.lines = std::move(lines);
  d.total = "21,05";
  d.grandTotal = "21,05";
  return d;
}

// The four conditions matter: SetReceiptField picks a condition by the last digit of "condition
// N", so longFields can address conditions 1 to 4.
ReceiptPrintData Receipt(QList<DocumentPrintLine> lines) {
  ReceiptPrintData d;
  d.number = "3";
  d.date = QDate(2026, 5, 14);
  d.seller = "Орвела";
  d.address = "м. Вінниця";
  d.phone = "067";
  d.releasedBy = "Орвела";
  d.conditions = {"1.Упаковка чиста", "2.Деталь чиста", "3.Без пошкоджень", "4.Протягом 10 днів"};
  d.lines = std::move(lines);
  d.total = "75";
  return d;
}

// If ORVELA_KEEP_PDF is set, the PDF is written into that directory and outlives the test.
// Otherwise it goes into `dir` and is removed with it. Generate() is called anew on each call.
QString Pdf(report::BandedReport& r, const QTemporaryDir& dir, const QString& name) {
  const QString keep = qEnvironmentVariable("ORVELA_KEEP_PDF");
  const QString path = keep.isEmpty() ? dir.filePath(name) : keep + '/' + name;
  report::WritePdf(*r.Generate(), path);
  return path;
}

// Every text of `order` in `text`, one after another.
bool InOrder(const QString& text, const QStringList& order, QString* missing) {
  // Each search starts just past the previous match, so parts must appear in the given order and
  // may not share characters. For text "a b a" and order {"b", "a"}, "b" is found at 2 and "a" at
  // 4.
  int at = 0;
  for (const QString& part : order) {
    const int next = text.indexOf(part, at);
    if (next < 0) {
      *missing = part;
      return false;
    }
    at = next + part.size();
  }
  return true;
}

// A text of 250 characters, its words numbered so that each is found in order.
QString LongText() {
  QString text;
  // Appends "словоN " until the text reaches 250 characters, then cuts it to exactly 250, so the
  // last word may end mid-word.
  for (int i = 1; text.size() < 250; ++i) text += QString("слово%1 ").arg(i);
  return text.left(250);
}

// Sets the field named `field` of the print data (or of its second line) to `value`.
void SetLineField(QList<DocumentPrintLine>& lines, const QString& field, const QString& value) {
  // Only the second line is changed, so callers must pass at least two lines (longFields passes
  // three). A field name that is not a line field leaves the line as it was.
  DocumentPrintLine& l = lines[1];
  if (field == "line number") l.number = value;
  if (field == "description") l.description = value;
  if (field == "unit") l.unit = value;
  if (field == "count") l.count = value;
  if (field == "price") l.price = value;
  if (field == "sum") l.sum = value;
}

template <class Data>
void SetDocumentField(Data& d, const QString& field, const QString& value) {
  // Called for every field name; the line and header names never coincide ("number" against "line
  // number"), so at most one assignment applies.
  SetLineField(d.lines, field, value);
  if (field == "number") d.number = value;
  if (field == "recipient") d.recipient = value;
  if (field == "payer") d.payer = value;
  if (field == "supplier") d.supplier = value;
  if (field == "total") d.total = value;
  if (field == "tax") d.tax = value;
  if (field == "grand total") d.grandTotal = value;
  // These assignments are compiled only when Data is the delivery-note type.
  if constexpr (std::is_same_v<Data, DeliveryNotePrintData>) {
    if (field == "conditions") d.conditions = value;
    if (field == "attorney series") d.attorneySeries = value;
    if (field == "attorney number") d.attorneyNumber = value;
  }
}

void SetReceiptField(ReceiptPrintData& d, const QString& field, const QString& value) {
  SetLineField(d.lines, field, value);
  if (field == "number") d.number = value;
  if (field == "seller") d.seller = value;
  if (field == "address") d.address = value;
  if (field == "phone") d.phone = value;
  if (field == "released by") d.releasedBy = value;
  if (field == "total") d.total = value;
  // The last character selects the entry: "condition 3" gives digit 3 and index 2. Only single
  // digits are read, and the index must fall within the four conditions.
  if (field.startsWith("condition ")) d.conditions[field.back().digitValue() - 1] = value;
}

// The printable area of a page of `setup`, in points.
QRectF PrintableArea(const report::PageSetup& setup) {
  // Builds an A4 layout with the setup's orientation and millimetre margins and takes the area
  // inside the margins in points. Tests add report-unit offsets, multiplied by kPt, to its left
  // edge.
  return QPageLayout(QPageSize(QPageSize::A4), setup.orientation, setup.marginsMm,
                     QPageLayout::Millimeter)
      .paintRect(QPageLayout::Point);
}

}  // namespace

class DocumentPrintoutsTest : public QObject {
  Q_OBJECT
 private slots:
  // Reading stops at the third row, whose name is empty, so "Нижче" is neither a line nor in the
  // total. The total is 25 + 1000 = 1025.
  void printLines() {
    const QList<QStringList> rows{{"Фільтр", "F1", "шт", "2", "12,5", "25"},
                                  {"Свічка", "S1", "шт", "1", "1000", "1000"},
                                  {"", "X", "", "", "", ""},
                                  {"Нижче", "N1", "шт", "1", "1", "1"}};
    const DocumentPrintLines plain = MakeDocumentPrintLines(rows);
    QCOMPARE(plain.lines.size(), 2);
    QCOMPARE(plain.lines[0].description, QString("Фільтр F1"));
    QCOMPARE(plain.lines[1].number, QString("2"));
    QCOMPARE(plain.lines[0].price, QString("12,5"));  // as the grid holds it
    QCOMPARE(plain.total, "1" + kNb + "025,00");
    // The receipt variant keeps the name without the code and gives the price two decimals.
    const DocumentPrintLines receipt = MakeDocumentPrintLines(rows, false, true);
    QCOMPARE(receipt.lines[0].description, QString("Фільтр"));
    QCOMPARE(receipt.lines[0].price, QString("12,50"));
    QCOMPARE(receipt.lines[1].sum, "1" + kNb + "000,00");
  }

  void invoice() {
    QTemporaryDir dir;
    // The second argument turns the amount in words on; amountInWordsOff shows what false prints.
    TForm46 r(Invoice(Lines(3)), true);
    QList<int> progress;
    const auto layout = r.Generate([&](int v) {
      progress.append(v);
      return true;
    });
    // One progress value per line, as whole percentages: with three lines, 1/3 and 2/3 become 33
    // and 66.
    QCOMPARE(progress, (QList<int>{0, 33, 66, 100}));
    QVERIFY(r.PreviewMaximized());
    const QString path = dir.filePath("invoice.pdf");
    report::WritePdf(*layout, path);
    const QStringList pages = PdfPages(path);
    QCOMPARE(pages.size(), 1);
    QString missing;
    QVERIFY2(InOrder(Squeezed(pages[0]),
                     {"Постачальник: Орвела,м. Вінниця,067", "Отримувач: ТОВ «Автосервіс Поділля»",
                      "Платник: ФОП Коваль О.", "Рахунок-фактура № 12", "від: 14.05.2026",
                      "№ Найменування Од.вим. Кіл. Ціна Сума", "1 Деталь1 K1 шт 2 12,50 25,00",
                      "2 Деталь2 K2 шт 2 12,50 25,00", "3 Деталь3 K3 шт 2 12,50 25,00",
                      "Разом:: 1 234,50", "В т.ч.ПДВ: 0,00", "Всього: 1 234,50",
                      "одна тисяча двісті тридцять чотири гривні 50 копійок",
                      "Відпущено:", "Отримано:", "Оплатити до: 21.05.2026"},
                     &missing),
             qPrintable(missing + " in: " + pages[0]));
    // The heading is centred over the 6-701 band, the totals' labels at x 540.
    const QList<PdfWord> words = PdfWords(path);
    // A 12 mm left margin in points, about 34.02.
    const double left = 12 / 25.4 * 72;
    const PdfWord heading = FindWords(words, "Рахунок-фактура")[0];
    const PdfWord number = FindWords(words, "12")[0];
    // The midpoint from the start of "Рахунок-фактура" to the end of "12" must lie at (6 + 701) /
    // 2 = 353.5 units, within 2 points.
    QVERIFY(std::abs((heading.xMin + number.xMax) / 2 - (left + 353.5 * kPt)) < 2);
    // 540 units come to 405 points past the margin, about 439.0 points from the page edge.
    QVERIFY(std::abs(FindWords(words, "Разом::")[0].xMin - (left + 540 * kPt)) < 1.5);
  }

  // Amounts print with two decimals and grouping; a text that is no number
  // prints as it is, never with ",00" stuck to it.
  void amountsOnPaper_data() {
    // Each row puts `sum` into the only line of a delivery note and expects `shown` on paper. Both
    // a comma and a full stop are read as the decimal mark.
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << "25"
                           << "25,00";
    QTest::newRow("one decimal") << "25,5"
                                 << "25,50";
    QTest::newRow("two decimals") << "25,55"
                                  << "25,55";
    QTest::newRow("full stop") << "12.5"
                               << "12,50";
    QTest::newRow("thousands") << "1234,5"
                               << "1 234,50";
    QTest::newRow("not a number") << "за домовл."
                                  << "за домовл.";
  }
  void amountsOnPaper() {
    QFETCH(QString, sum);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QList<DocumentPrintLine> lines = Lines(1);
    lines[0].sum = sum;
    TForm48 r(Note(lines), false);
    const QString page = Squeezed(PdfPages(Pdf(r, dir, "note.pdf"))[0]);
    // The price 12,5 from Lines always prints as 12,50, so only the sum varies between rows.
    QVERIFY2(page.contains("1 Деталь1 K1 шт 2 12,50 " + shown), qPrintable(page));
    // Guards against ",00" being added to an amount that already has decimals, or to the raw
    // "12.5".
    QVERIFY(!page.contains(",00,00") && !page.contains(".5,00"));
  }

  void deliveryNote() {
    QTemporaryDir dir;
    TForm48 r(Note(Lines(2)), true);
    const QStringList pages = PdfPages(Pdf(r, dir, "note.pdf"));
    QCOMPARE(pages.size(), 1);
    QString missing;
    QVERIFY2(InOrder(Squeezed(pages[0]),
                     {"Постачальник: Орвела,м. Вінниця,067", "Отримувач: Петренко Іван",
                      "Платник: Петренко Іван", "Умови продажу: Передоплата", "Товарна накладна №7",
                      "від: 14.05.2026", "№ Найменування товару Од.вим Кіл. Ціна Сума",
                      "1 Деталь1 K1 шт 2 12,50 25,00", "2 Деталь2 K2", "Разом: 21,05",
                      "В т.ч.ПДВ: 0,00", "Всього: 21,05", "двадцять одна гривня 05 копійок",
                      "Відпущено:", "Отримано:", "По дов.серії:АА №123456 от:10.05.2026"},
                     &missing),
             qPrintable(missing + " in: " + pages[0]));
    // The pay-by line belongs to the invoice only; the note has no such date.
    QVERIFY(!pages[0].contains("Оплатити до"));
  }

  // Off, the amount-in-words line is the blank rule for handwriting.
  void amountInWordsOff() {
    QTemporaryDir dir;
    // With false, only the label "Всього на суму:" is printed and no currency words.
    TForm46 off(Invoice(Lines(1)), false);
    const QString page = Squeezed(PdfPages(Pdf(off, dir, "off.pdf"))[0]);
    QVERIFY(page.contains("Всього на суму:"));
    QVERIFY(!page.contains("гривн"));
    InvoicePrintData text = Invoice(Lines(1));
    // A grand total that is no number prints no words, even with the flag on.
    text.grandTotal = "договірна";
    TForm46 notNumber(text, true);
    QVERIFY(!PdfPages(Pdf(notNumber, dir, "text.pdf"))[0].contains("гривн"));
    InvoicePrintData big = Invoice(Lines(1));
    // Groups 987 | 654 | 321 | 012: the second check is the tail of "триста двадцять одна тисяча
    // дванадцять гривень", followed by the kopecks.
    big.grandTotal = "987654321012,99";
    TForm46 large(big, true);
    const QString words = Squeezed(PdfPages(Pdf(large, dir, "big.pdf"))[0]);
    QVERIFY2(words.contains("дев’ятсот вісімдесят сім мільярдів"), qPrintable(words));
    QVERIFY(words.contains("одна тисяча дванадцять гривень 99 копійок"));
  }

  // Long lists: heads again on every page, descriptions whole, the summary last.
  void pagesAndWrappedDescriptions() {
    QTemporaryDir dir;
    QList<DocumentPrintLine> lines = Lines(40);
    const QString longName =
        "Амортизатор передньої підвіски газомасляний лівий з опорою, пильником та відбійником, "
        "комплект для двох сторін з кріпленням і інструкцією з монтажу K7";
    // The seventh line gets a name long enough to wrap. Each of its words must appear somewhere on
    // the pages, so no part is cut off.
    lines[6].description = longName;
    TForm46 r(Invoice(lines), true);
    const QStringList pages = PdfPages(Pdf(r, dir, "long.pdf"));
    QVERIFY(pages.size() >= 2);
    // From the second page on, the squeezed text must begin with the repeated table head.
    for (int p = 1; p < pages.size(); ++p)
      QVERIFY2(Squeezed(pages[p]).startsWith("№ Найменування Од.вим. Кіл. Ціна Сума"),
               qPrintable(pages[p]));
    const QString all = Squeezed(pages.join(' '));
    for (const QString& word : longName.split(' ')) QVERIFY2(all.contains(word), qPrintable(word));
    QVERIFY(all.indexOf("Деталь39") < all.indexOf("Деталь40"));
    QVERIFY(Squeezed(pages.last()).contains("Оплатити до: 21.05.2026"));
  }

  // Every text field of the three printouts, 250 characters long: all of it on
  // paper within its box's width, nothing painted over other text or past the
  // page's printable area.
  void longFields_data() {
    QTest::addColumn<QString>("printout");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("from");  // the field's box, x in report units
    QTest::addColumn<double>("to");
    // `from` and `to` bound the field's box in report units. The invoice and the note differ only
    // in the unit, count and sum columns.
    auto row = [](const char* printout, const char* field, double from, double to) {
      QTest::addRow("%s %s", printout, field) << QString(printout) << QString(field) << from << to;
    };
    for (const char* printout : {"invoice", "note"}) {
      const bool note = QString(printout) == "note";
      for (const char* field : {"number", "supplier", "recipient", "payer"})
        row(printout, field, 6, 701);
      row(printout, "line number", 6, 34);
      row(printout, "description", 40, 393);
      row(printout, "unit", note ? 399 : 403, 457);
      row(printout, "count", note ? 463 : 468, 513);
      row(printout, "price", 519, 609);
      row(printout, "sum", note ? 615 : 614, note ? 699 : 697);
      for (const char* field : {"total", "tax", "grand total"}) row(printout, field, 610, 701);
    }
    row("note", "conditions", 6, 701);
    // The attorney series and number share one box on the note.
    row("note", "attorney series", 367, 697);
    row("note", "attorney number", 367, 697);
    row("receipt", "number", 3, 510);
    row("receipt", "seller", 3, 510);
    for (const char* field :
         {"address", "phone", "condition 1", "condition 2", "condition 3", "condition 4"})
      row("receipt", field, 4, 510);
    row("receipt", "released by", 4, 357);
    row("receipt", "total", 360, 510);
    row("receipt", "line number", 1, 41);
    row("receipt", "description", 49, 249);
    row("receipt", "unit", 256, 296);
    row("receipt", "count", 304, 348);
    row("receipt", "price", 358, 426);
    row("receipt", "sum", 433, 509);
  }
  void longFields() {
    QFETCH(QString, printout);
    QFETCH(QString, field);
    QFETCH(double, from);
    QFETCH(double, to);
    QTemporaryDir dir;
    const QString value = LongText();
    // The receipt's TForm44 takes only the data, with no amount-in-words flag, so the three forms
    // are held through their common BandedReport base.
    std::unique_ptr<report::BandedReport> r;
    if (printout == "invoice") {
      InvoicePrintData d = Invoice(Lines(3));
      SetDocumentField(d, field, value);
      r = std::make_unique<TForm46>(d, true);
    } else if (printout == "note") {
      DeliveryNotePrintData d = Note(Lines(3));
      SetDocumentField(d, field, value);
      r = std::make_unique<TForm48>(d, true);
    } else {
      ReceiptPrintData d = Receipt(Lines(3));
      SetReceiptField(d, field, value);
      r = std::make_unique<TForm44>(d);
    }
    const QString path = Pdf(*r, dir, "long.pdf");
    const QList<PdfWord> words = PdfWords(path);
    const QRectF area = PrintableArea(r->Setup());
    // The box's edges are converted to points from the printable area's left edge, and the words
    // lying between them make up the column text.
    const QString column = ColumnText(words, area.left() + from * kPt, area.left() + to * kPt);
    // The value is compared with its spaces removed, so wrapping within the box cannot fail the
    // check.
    QVERIFY2(column.contains(QString(value).remove(' ')), qPrintable(column));
    const QStringList over = OverlappingWords(words);
    QVERIFY2(over.isEmpty(), qPrintable(over.join(", ")));
    const QStringList outside = WordsOutside(words, area);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));
  }

  // The delivery note's conditions of sale keep to their room above the
  // heading: a condition of two lines gets smaller, the heading stays put.
  void longConditionsOfSale() {
    QTemporaryDir dir;
    DeliveryNotePrintData d = Note(Lines(1));
    d.conditions =
        "Передоплата 100%, самовивіз зі складу у м. Вінниця протягом трьох робочих днів, "
        "повернення лише в оригінальній упаковці, гарантія 6 місяців";
    TForm48 r(d, true);
    const QString path = Pdf(r, dir, "conditions.pdf");
    QVERIFY(Squeezed(PdfPages(path)[0]).contains("гарантія 6 місяців"));
    const QList<PdfWord> words = PdfWords(path);
    const double top = PrintableArea(r.Setup()).top();
    const PdfWord heading = FindWords(words, "Товарна")[0];
    // The heading must stay at 158 units (118.5 points) below the printable top, within 3 points,
    // however long the conditions are.
    QVERIFY(std::abs(heading.yMin - (top + 158 * kPt)) < 3);
    // y grows downward here, so the conditions' last word ending at or above the heading's top
    // means no overlap.
    QVERIFY(FindWords(words, "місяців")[0].yMax <= heading.yMin);
  }

  // A printout of two pages or more numbers every page; its last page holds
  // the totals with at least the last line (a 45-line invoice used to put the
  // totals, the amount in words and the signatures alone on page 3).
  void pageNumbersAndLastPage_data() {
    QTest::addColumn<QString>("printout");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    // One page carries no page numbers. The 45- and 60-line invoices both need three pages; so
    // does a 30-line receipt.
    QTest::newRow("invoice of 3 lines") << "invoice" << 3 << 1;
    QTest::newRow("invoice of 45 lines") << "invoice" << 45 << 3;
    QTest::newRow("invoice of 60 lines") << "invoice" << 60 << 3;
    QTest::newRow("note of 45 lines") << "note" << 45 << 3;
    QTest::newRow("receipt of 30 lines") << "receipt" << 30 << 3;
  }
  void pageNumbersAndLastPage() {
    QFETCH(QString, printout);
    QFETCH(int, lines);
    QFETCH(int, pages);
    QTemporaryDir dir;
    std::unique_ptr<report::BandedReport> r;
    if (printout == "invoice") r = std::make_unique<TForm46>(Invoice(Lines(lines)), true);
    if (printout == "note") r = std::make_unique<TForm48>(Note(Lines(lines)), true);
    if (printout == "receipt") r = std::make_unique<TForm44>(Receipt(Lines(lines)));
    const QString path = Pdf(*r, dir, "pages.pdf");
    const QStringList text = PdfPages(path);
    QCOMPARE(text.size(), pages);
    for (int p = 0; p < pages; ++p) {
      const QString page = Squeezed(text[p]);
      // On several pages each page's text must end with, for example, "Сторінка 2 з 3".
      if (pages == 1)
        QVERIFY2(!page.contains("Сторінка"), qPrintable(page));
      else
        QVERIFY2(page.endsWith(QString("Сторінка %1 з %2").arg(p + 1).arg(pages)),
                 qPrintable(page));
    }
    const QString last = Squeezed(text.last());
    // The last line's number and name, such as "45 Деталь45 ", must be on the last page.
    QVERIFY2(last.contains(QString("%1 Деталь%1 ").arg(lines)), qPrintable(last));
    // On a later page, that line must come after the repeated head, whose last column is "Сума".
    if (pages > 1)  // under the table's head
      QVERIFY(last.indexOf("Сума") < last.indexOf(QString("Деталь%1").arg(lines)));
    QVERIFY(last.contains("Всього"));
    const QList<PdfWord> words = PdfWords(path);
    QVERIFY(OverlappingWords(words).isEmpty());
    QVERIFY(WordsOutside(words, PrintableArea(r->Setup())).isEmpty());
  }

  void receiptTwoCopies() {
    QTemporaryDir dir;
    ReceiptPrintData d = Receipt(Lines(3));
    TForm44 r(d);
    // Unlike the invoice, the receipt's preview is not maximised, and its page is landscape.
    QVERIFY(!r.PreviewMaximized());
    QCOMPARE(r.Setup().orientation, QPageLayout::Landscape);
    const QString path = Pdf(r, dir, "receipt.pdf");
    const QStringList pages = PdfPages(path);
    QCOMPARE(pages.size(), 1);
    // Side by side: every text twice on its row, the right one 519 units on.
    const QList<PdfWord> words = PdfWords(path);
    for (const QString word : {"Продавець:", "Товарний", "Повернення(обмін)", "Деталь1", "Деталь3",
                               "відпустив:", "Всього:", "Найменування"}) {
      const QList<PdfWord> both = FindWords(words, word);
      QVERIFY2(both.size() == 2, qPrintable(word));
      QVERIFY(std::abs(both[0].yMin - both[1].yMin) < 0.5);
      // The right copy starts 519 units, 389.25 points, to the right of the left one on the same
      // row.
      QVERIFY2(std::abs(both[1].xMin - both[0].xMin - 519 * kPt) < 0.5, qPrintable(word));
    }
    const QString page = Squeezed(pages[0]);
    QVERIFY2(page.contains("Товарний чек №3 от 14.05.2026"), qPrintable(page));
    QVERIFY(page.contains("Всього: 75,00"));
    // Both copies of a row are read left to right before the next row, so the first line appears
    // twice in succession.
    QVERIFY(page.contains("1 Деталь1 K1 шт 2 12,50 25,00 1 Деталь1 K1 шт 2 12,50 25,00"));
    QVERIFY(page.contains("4.Протягом 10 днів"));
  }

  void emptyReceiptKeepsBothCopies() {
    QTemporaryDir dir;
    // With no lines, both copies still print their heads and the total 75,00, which comes from the
    // data's total.
    TForm44 r(Receipt({}));
    const QString path = Pdf(r, dir, "empty.pdf");
    const QList<PdfWord> words = PdfWords(path);
    QCOMPARE(FindWords(words, "Продавець:").size(), 2);
    QCOMPARE(FindWords(words, "75,00").size(), 2);
    QCOMPARE(FindWords(words, "Найменування").size(), 2);
  }

  // The invoice's and the note's previews open maximised, the receipt's as a
  // normal window; each shows its pages.
  void previews() {
    TForm46 invoice(Invoice(Lines(60)), true);
    TForm44 receipt(Receipt(Lines(2)));
    report::PrintPreviewWindow a, b;
    QVERIFY(a.Prepare(invoice));
    QVERIFY(b.Prepare(receipt));
    // The expected title begins with a space.
    QCOMPARE(a.windowTitle(), QString(" Предпросмотр печати"));
    QVERIFY(a.windowState() & Qt::WindowMaximized);
    QVERIFY(!(b.windowState() & Qt::WindowMaximized));
    // Sixty invoice lines fill at least three preview pages; two receipt lines fit on one.
    QVERIFY(a.PageCount() >= 3);
    QCOMPARE(b.PageCount(), 1);
  }

  // The counter starts again: a second print shows every line from the first.
  void secondPrintStartsAgain() {
    QTemporaryDir dir;
    // The same report object is printed twice. The second PDF must number its lines from 1 again
    // and show both lines.
    TForm44 r(Receipt(Lines(2)));
    Pdf(r, dir, "first.pdf");
    const QString page = Squeezed(PdfPages(Pdf(r, dir, "second.pdf"))[0]);
    QVERIFY(page.contains("1 Деталь1"));
    QVERIFY(page.contains("2 Деталь2"));
  }
};

ORVELA_TEST_MAIN(DocumentPrintoutsTest)
#include "test_document_printouts.moc"
