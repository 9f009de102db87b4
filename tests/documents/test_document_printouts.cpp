// The invoice, delivery-note and sales-receipt printouts from their print
// data, read back from PDF: texts in order, places, completed amounts, the
// amount in words, heads on later pages and the receipt's two copies.
#include <QApplication>
#include <QTest>

#include "documents/DocumentPrintouts.h"
#include "reports/PrintPreview.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestSupport.h"

namespace {

const QString kNb(QChar(0x00A0));
constexpr double kPt = 72.0 / 96;  // points per report unit

QList<DocumentPrintLine> Lines(int count) {
  QList<QStringList> rows;
  for (int i = 1; i <= count; ++i)
    rows.append({QString("Деталь%1").arg(i), QString("K%1").arg(i), "шт", "2", "12,5", "25"});
  return MakeDocumentPrintLines(rows).lines;
}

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

QString Pdf(report::BandedReport& r, const QTemporaryDir& dir, const QString& name) {
  const QString keep = qEnvironmentVariable("ORVELA_KEEP_PDF");
  const QString path = keep.isEmpty() ? dir.filePath(name) : keep + '/' + name;
  report::WritePdf(*r.Generate(), path);
  return path;
}

// Every text of `order` in `text`, one after another.
bool InOrder(const QString& text, const QStringList& order, QString* missing) {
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

}  // namespace

class DocumentPrintoutsTest : public QObject {
  Q_OBJECT
 private slots:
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
    const DocumentPrintLines receipt = MakeDocumentPrintLines(rows, false, true);
    QCOMPARE(receipt.lines[0].description, QString("Фільтр"));
    QCOMPARE(receipt.lines[0].price, QString("12,50"));
    QCOMPARE(receipt.lines[1].sum, "1" + kNb + "000,00");
  }

  void invoice() {
    QTemporaryDir dir;
    TForm46 r(Invoice(Lines(3)), true);
    QList<int> progress;
    const auto layout = r.Generate([&](int v) {
      progress.append(v);
      return true;
    });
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
    const double left = 12 / 25.4 * 72;
    const PdfWord heading = FindWords(words, "Рахунок-фактура")[0];
    const PdfWord number = FindWords(words, "12")[0];
    QVERIFY(std::abs((heading.xMin + number.xMax) / 2 - (left + 353.5 * kPt)) < 2);
    QVERIFY(std::abs(FindWords(words, "Разом::")[0].xMin - (left + 540 * kPt)) < 1.5);
  }

  // Amounts print with two decimals and grouping; a text that is no number
  // prints as it is, never with ",00" stuck to it.
  void amountsOnPaper_data() {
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
    QVERIFY2(page.contains("1 Деталь1 K1 шт 2 12,50 " + shown), qPrintable(page));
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
    QVERIFY(!pages[0].contains("Оплатити до"));
  }

  // Off, the amount-in-words line is the blank rule for handwriting.
  void amountInWordsOff() {
    QTemporaryDir dir;
    TForm46 off(Invoice(Lines(1)), false);
    const QString page = Squeezed(PdfPages(Pdf(off, dir, "off.pdf"))[0]);
    QVERIFY(page.contains("Всього на суму:"));
    QVERIFY(!page.contains("гривн"));
    InvoicePrintData text = Invoice(Lines(1));
    text.grandTotal = "договірна";
    TForm46 notNumber(text, true);
    QVERIFY(!PdfPages(Pdf(notNumber, dir, "text.pdf"))[0].contains("гривн"));
    InvoicePrintData big = Invoice(Lines(1));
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
    lines[6].description = longName;
    TForm46 r(Invoice(lines), true);
    const QStringList pages = PdfPages(Pdf(r, dir, "long.pdf"));
    QVERIFY(pages.size() >= 2);
    for (int p = 1; p < pages.size(); ++p)
      QVERIFY2(Squeezed(pages[p]).startsWith("№ Найменування Од.вим. Кіл. Ціна Сума"),
               qPrintable(pages[p]));
    const QString all = Squeezed(pages.join(' '));
    for (const QString& word : longName.split(' ')) QVERIFY2(all.contains(word), qPrintable(word));
    QVERIFY(all.indexOf("Деталь39") < all.indexOf("Деталь40"));
    QVERIFY(Squeezed(pages.last()).contains("Оплатити до: 21.05.2026"));
  }

  void receiptTwoCopies() {
    QTemporaryDir dir;
    ReceiptPrintData d = Receipt(Lines(3));
    TForm44 r(d);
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
      QVERIFY2(std::abs(both[1].xMin - both[0].xMin - 519 * kPt) < 0.5, qPrintable(word));
    }
    const QString page = Squeezed(pages[0]);
    QVERIFY2(page.contains("Товарний чек №3 от 14.05.2026"), qPrintable(page));
    QVERIFY(page.contains("Всього: 75,00"));
    QVERIFY(page.contains("1 Деталь1 K1 шт 2 12,50 25,00 1 Деталь1 K1 шт 2 12,50 25,00"));
    QVERIFY(page.contains("4.Протягом 10 днів"));
  }

  void emptyReceiptKeepsBothCopies() {
    QTemporaryDir dir;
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
    QCOMPARE(a.windowTitle(), QString(" Предпросмотр печати"));
    QVERIFY(a.windowState() & Qt::WindowMaximized);
    QVERIFY(!(b.windowState() & Qt::WindowMaximized));
    QVERIFY(a.PageCount() >= 3);
    QCOMPARE(b.PageCount(), 1);
  }

  // The counter starts again: a second print shows every line from the first.
  void secondPrintStartsAgain() {
    QTemporaryDir dir;
    TForm44 r(Receipt(Lines(2)));
    Pdf(r, dir, "first.pdf");
    const QString page = Squeezed(PdfPages(Pdf(r, dir, "second.pdf"))[0]);
    QVERIFY(page.contains("1 Деталь1"));
    QVERIFY(page.contains("2 Деталь2"));
  }
};

ORVELA_TEST_MAIN(DocumentPrintoutsTest)
#include "test_document_printouts.moc"
