// The order receipt: its print data from the editor's order, the requisites,
// the pages on paper, and "Друк замовлення" in the order editor.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPageLayout>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/Database.h"
#include "app/Seams.h"
#include "orders/OrderEditor.h"
#include "orders/OrderPrintout.h"
#include "reports/PrintPreview.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Non-breaking space, the thousands separator in the expected money texts.
const QString kNb(QChar(0x00A0));

// Fills only the cells the receipt reads: code, name, brand, count, sale price and sale sum.
OrderRow Row(const QString& code, const QString& name, const QString& brand, const QString& count,
             const QString& price, const QString& sum) {
  OrderRow r(kOrderColumns);
  r[kColCode] = code;
  r[kColName] = name;
  r[kColBrand] = brand;
  r[kColCount] = count;
  r[kColSalePrice] = price;
  r[kColSaleSum] = sum;
  return r;
}

// Every receipt test shares this header. Prepayment and debt are plain texts, so the tests can
// check that they reach paper as typed, with the currency added.
orders::OrderData Order(QList<OrderRow> rows) {
  orders::OrderData o;
  o.header.number = "17";
  o.header.client = "Петренко Іван";
  o.header.orderDate = QDate(2026, 5, 14);
  o.header.currency = "Грн.";
  o.header.prepayment = "0";
  o.header.debt = "1500";
  o.rows = std::move(rows);
  return o;
}

// The requisites in order: shop, address, phone and e-mail, messengers. firstPage expects them in
// this order at the top of the page.
const orders::OrderRequisites kShop{"Автомагазин «Орвела»", "м. Вінниця, вул. Соборна, 1",
                                    "0671234567,shop@orvela.ua", "0671234567,@orvela"};

// Lays out a TForm16 receipt for the data and writes it as a PDF into dir. The returned path is
// what PdfPages and PdfWords read.
QString Pdf(const QTemporaryDir& dir, const OrderPrintData& data, const QString& name) {
  TForm16 receipt(data);
  const QString path = dir.filePath(name);
  report::WritePdf(*receipt.Generate(), path);
  return path;
}

// Runs `action` on the preview once it is the modal window (the report is
// generated first, with the event loop running meanwhile).
void WhenPreviewShows(QObject* context,
                      const std::function<void(report::PrintPreviewWindow*)>& action) {
  // The timer's parent is context, so it goes away with context if no preview ever shows. It polls
  // every 10 ms because the button click blocks inside the modal preview, so the checks must run
  // from that loop.
  auto* timer = new QTimer(context);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, context, [timer, action] {
    auto* preview = qobject_cast<report::PrintPreviewWindow*>(QApplication::activeModalWidget());
    if (!preview || !preview->isVisible()) return;
    // Stops and deletes itself before acting, so the action runs only once.
    timer->stop();
    timer->deleteLater();
    action(preview);
  });
  timer->start();
}

// A text of 250 characters, its words numbered so that each is found in order.
QString LongText() {
  QString text;
  // Appends numbered words until the text reaches 250 characters; left(250) may cut the last word
  // short.
  for (int i = 1; text.size() < 250; ++i) text += QString("слово%1 ").arg(i);
  return text.left(250);
}

void SetField(OrderPrintData& d, const QString& field, const QString& value) {
  // Line fields are written into the second printed line, so the data needs at least two lines.
  // longFields builds three.
  OrderPrintLine& l = d.lines[1];
  // Maps each row name in longFields_data to the member it overwrites. The field passed in must be
  // one of these keys.
  const QHash<QString, QString*> fields{{"shop", &d.requisites.shop},
                                        {"address", &d.requisites.address},
                                        {"phone and e-mail", &d.requisites.phoneAndEmail},
                                        {"messengers", &d.requisites.messengers},
                                        {"number", &d.number},
                                        {"client", &d.client},
                                        {"date", &d.date},
                                        {"prepayment", &d.prepayment},
                                        {"debt", &d.debt},
                                        {"total", &d.total},
                                        {"line number", &l.number},
                                        {"description", &l.description},
                                        {"count", &l.count},
                                        {"price", &l.price},
                                        {"sum", &l.sum}};
  *fields.value(field) = value;
}

// A JournalView whose reload after an order edit does nothing; the order editor below is built
// with it.
class FakeJournal : public JournalView {
 public:
  void ReloadAfterOrderEdit() override {}
};

}  // namespace

class OrderPrintoutTest : public QObject {
  Q_OBJECT
 private slots:
  // Drains the fake message queue before each test. editorButtonOpensPreview can then expect no
  // messages of its own.
  void init() { fake::TakeMessages(); }

  // withoutCode decides whether the code is added after name and brand in a line's description.
  void printData_data() {
    QTest::addColumn<bool>("withoutCode");
    QTest::addColumn<QString>("description");
    QTest::newRow("with code") << false << "Фільтр масляний Bosch 0451103316";
    QTest::newRow("without code") << true << "Фільтр масляний Bosch";
  }
  void printData() {
    QFETCH(bool, withoutCode);
    // The third row has no code. It and the fourth row after it stay off the receipt.
    const orders::OrderData o =
        Order({Row("0451103316", "Фільтр масляний", "Bosch", "2", "12,5", "25"),
               Row("X2", "Свічка", "NGK", "1,5", "1000", "1500,00"),
               Row("", "за пропуском", "", "1", "1", "1"),
               Row("X3", "Нижче пропуску", "", "1", "1", "1")});
    const OrderPrintData d = MakeOrderPrintData(o, withoutCode, kShop);
    QCOMPARE(d.lines.size(), 2);  // nothing below the first empty code
    QTEST(d.lines[0].description, "description");
    QCOMPARE(d.lines[0].number, QString("1"));
    QCOMPARE(d.lines[1].number, QString("2"));
    // Price and sum are reformatted to two decimals, and large values are grouped with a
    // non-breaking space.
    QCOMPARE(d.lines[0].price, QString("12,50"));
    QCOMPARE(d.lines[0].sum, QString("25,00"));
    QCOMPARE(d.lines[1].count, QString("1,5"));  // as typed
    QCOMPARE(d.lines[1].price, "1" + kNb + "000,00");
    // The total is 25 + 1500 = 1525 from the printed lines' sale sums, with the currency added.
    QCOMPARE(d.total, "1" + kNb + "525,00 Грн.");
    QCOMPARE(d.prepayment, QString("0 Грн."));  // as the field shows it
    QCOMPARE(d.debt, QString("1500 Грн."));
    // The date is printed as dd.MM.yyyy.
    QCOMPARE(d.date, QString("14.05.2026"));
  }

  void requisites() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // With nothing stored, all four requisites are empty.
    const orders::OrderRequisites none = orders::ReadOrderRequisites();
    QVERIFY(none.shop.isEmpty() && none.address.isEmpty() && none.phoneAndEmail.isEmpty() &&
            none.messengers.isEmpty());
    // Six values go in: shop, address, then two contacts and two messengers. ReadOrderRequisites
    // joins each pair with a comma.
    Execute(t.db(), ProcedureCall("PROCREKVIZITI", 6),
            {"Орвела", "Вінниця", "067", "shop@orvela.ua", "", "@orvela"});
    const orders::OrderRequisites r = orders::ReadOrderRequisites();
    QCOMPARE(r.shop, QString("Орвела"));
    QCOMPARE(r.address, QString("Вінниця"));
    QCOMPARE(r.phoneAndEmail, QString("067,shop@orvela.ua"));
    QCOMPARE(r.messengers, QString("@orvela"));  // no comma before an empty contact
  }

  // The first page on paper, top to bottom, as the receipt's table lays it out.
  void firstPage() {
    QTemporaryDir dir;
    const orders::OrderData o =
        Order({Row("0451103316", "Фільтр масляний", "Bosch", "2", "12,5", "25"),
               Row("X2", "Свічка запалювання", "NGK", "4", "100", "400")});
    const QString path = Pdf(dir, MakeOrderPrintData(o, false, kShop), "receipt.pdf");
    const QStringList pages = PdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString p = Squeezed(pages[0]);
    const QStringList order{"Автомагазин «Орвела»",
                            "м. Вінниця, вул. Соборна, 1",
                            "0671234567,shop@orvela.ua",
                            "0671234567,@orvela",
                            "Квітанція до замовлення № 17",
                            "Клієнт: Петренко Іван",
                            "Передплата:0 Грн.",
                            "Дата: 14.05.2026",
                            "Борг: 1500 Грн.",
                            "№ Найменування товару Кільк. Ціна Сума",
                            "1 Фільтр масляний Bosch 0451103316 2 12,50 25,00",
                            "2 Свічка запалювання NGK X2 4 100,00 400,00",
                            "Всього: 425,00 Грн.",
                            "Видано _____________________ Підпис _____________________"};
    // at moves past the end of each text it finds, so the texts must appear in this order. A
    // missing text gives −1, which fails next >= at.
    int at = 0;
    for (const QString& text : order) {
      const int next = p.indexOf(text, at);
      QVERIFY2(next >= at, qPrintable(text + " in: " + p));
      at = next + text.size();
    }
    // Places in points: x from the 8 mm margin, y from the 10 mm one.
    const QList<PdfWord> words = PdfWords(path);
    auto place = [&](const QString& word) {
      const QList<PdfWord> w = FindWords(words, word);
      return w.isEmpty() ? QPointF(-1, -1) : QPointF(w[0].xMin, w[0].yMin);
    };
    // Millimetres become points as mm / 25.4 × 72; for example, 8 mm ≈ 22.68 pt. Report units
    // become points at 72 / 96.
    const double left = 8 / 25.4 * 72, top = 10 / 25.4 * 72, pt = 72.0 / 96;
    // Each x may differ from its expected place by less than 1.5 pt.
    QVERIFY(std::abs(place("Квітанція").x() - (left + 181 * pt)) < 1.5);
    QVERIFY(std::abs(place("Клієнт:").x() - (left + 5 * pt)) < 1.5);
    QVERIFY(std::abs(place("Борг:").x() - (left + 452 * pt)) < 1.5);
    // The client line's top must fall between 155 and 170 report units below the top margin.
    QVERIFY(place("Клієнт:").y() > top + 155 * pt - 1 && place("Клієнт:").y() < top + 170 * pt);
  }

  void noLinesStillPrintsTitleAndTotal() {
    QTemporaryDir dir;
    // The only row has no code, so the receipt has no lines. The requisites are left empty as
    // well.
    const orders::OrderData o = Order({Row("", "Без коду", "", "1", "5", "5")});
    const OrderPrintData d = MakeOrderPrintData(o, false, {});
    QVERIFY(d.lines.isEmpty());
    // The total comes from the printed lines only, so it is zero here.
    QCOMPARE(d.total, QString("0,00 Грн."));
    const QString p = Squeezed(PdfPages(Pdf(dir, d, "empty.pdf")).join(' '));
    QVERIFY(p.contains("Квітанція до замовлення № 17"));
    QVERIFY(p.contains("Всього: 0,00 Грн."));
    // A row below the walk's end must not leak onto paper.
    QVERIFY(!p.contains("Без коду"));
  }

  // Every text field of the receipt, 250 characters long: all of it on paper
  // within its box's width, nothing painted over other text (a company's full
  // name over "Передплата:") or past the page's printable area.
  void longFields_data() {
    QTest::addColumn<QString>("field");
    // from and to are the box's edges, measured from the left edge of the printable area.
    QTest::addColumn<double>("from");  // the field's box, x in report units
    QTest::addColumn<double>("to");
    // Each requisite line spans the full width, 0 to 740.
    for (const char* field : {"shop", "address", "phone and e-mail", "messengers"})
      QTest::newRow(field) << QString(field) << 0.0 << 740.0;
    QTest::newRow("number") << "number" << 393.0 << 593.0;
    QTest::newRow("client") << "client" << 53.0 << 448.0;
    QTest::newRow("date") << "date" << 53.0 << 448.0;
    QTest::newRow("prepayment") << "prepayment" << 529.0 << 740.0;
    QTest::newRow("debt") << "debt" << 529.0 << 740.0;
    QTest::newRow("line number") << "line number" << 5.0 << 35.0;
    QTest::newRow("description") << "description" << 41.0 << 472.0;
    QTest::newRow("count") << "count" << 478.0 << 549.0;
    QTest::newRow("price") << "price" << 559.0 << 634.0;
    QTest::newRow("sum") << "sum" << 640.0 << 737.0;
    QTest::newRow("total") << "total" << 640.0 << 737.0;
  }
  void longFields() {
    QFETCH(QString, field);
    QFETCH(double, from);
    QFETCH(double, to);
    QTemporaryDir dir;
    const orders::OrderData o = Order({Row("A1", "Фільтр", "Bosch", "2", "12,5", "25"),
                                       Row("A2", "Свічка", "NGK", "4", "100", "400"),
                                       Row("A3", "Ремінь", "Gates", "1", "10", "10")});
    OrderPrintData d = MakeOrderPrintData(o, false, kShop);
    const QString value = LongText();
    // Writing after MakeOrderPrintData puts the raw 250 characters straight into the layout.
    SetField(d, field, value);
    TForm16 receipt(d);
    const QString path = Pdf(dir, d, "long.pdf");
    const QList<PdfWord> words = PdfWords(path);
    const report::PageSetup setup = receipt.Setup();
    // The printable rectangle in points, for A4 with the receipt's own orientation and margins.
    // The box edges and WordsOutside are measured against it.
    const QRectF area = QPageLayout(QPageSize(QPageSize::A4), setup.orientation, setup.marginsMm,
                                    QPageLayout::Millimeter)
                            .paintRect(QPageLayout::Point);
    const double pt = 72.0 / 96;
    const QString column = ColumnText(words, area.left() + from * pt, area.left() + to * pt);
    // The value is compared without its spaces, so the check does not depend on where the text
    // wraps inside its box.
    QVERIFY2(column.contains(QString(value).remove(' ')), qPrintable(column));
    // No two words may overlap, and no word may lie outside the printable area.
    const QStringList over = OverlappingWords(words);
    QVERIFY2(over.isEmpty(), qPrintable(over.join(", ")));
    const QStringList outside = WordsOutside(words, area);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));
  }

  // A long description keeps all its words, and a page after the first starts
  // with the column heads.
  void longOrderOverPages() {
    QTemporaryDir dir;
    QList<OrderRow> rows;
    const QString longName =
        "Комплект ременя газорозподільного механізму з помпою та натяжним роликом для "
        "двигунів 1.6 16V і 1.8 20V з гідрокомпенсаторами, оригінальне пакування";
    // Eighty rows, the third with a very long name, force at least two pages.
    for (int i = 1; i <= 80; ++i)
      rows.append(Row(QString("K%1").arg(i), i == 3 ? longName : QString("Деталь%1").arg(i),
                      "Gates", "1", "10", "10"));
    const QString path = Pdf(dir, MakeOrderPrintData(Order(rows), false, kShop), "long.pdf");
    const QStringList pages = PdfPages(path);
    QVERIFY(pages.size() >= 2);
    const QString all = Squeezed(pages.join(' '));
    // Each word of the long name must reach paper, so wrapping drops none of them.
    for (const QString& word : longName.split(' ')) QVERIFY2(all.contains(word), qPrintable(word));
    // A wrapped description still ends with name, then brand, then code.
    QVERIFY(all.contains("оригінальне пакування Gates K3"));
    // Each page after the first must open with the column heads.
    for (int p = 1; p < pages.size(); ++p) {
      const QString page = Squeezed(pages[p]);
      QVERIFY2(page.startsWith("№ Найменування товару Кільк. Ціна Сума"), qPrintable(page));
    }
    // 80 lines × 10 = 800, shown only on the last page.
    QVERIFY(Squeezed(pages.last()).contains("Всього: 800,00 Грн."));
    // The last two lines keep their order across the page break.
    QVERIFY(all.indexOf("Деталь79 ") < all.indexOf("Деталь80 "));
  }

  // A receipt of two pages or more numbers every page, and its total never
  // stands alone on the last page: the last line goes over with it.
  void pagesNumberedTotalWithLastLine() {
    QList<OrderRow> rows;
    // The loop lays out every prefix from 1 to 130 rows, so the last line falls at every possible
    // place on a page.
    for (int i = 1; i <= 130; ++i)
      rows.append(Row(QString("K%1").arg(i), QString("Деталь%1").arg(i), "Gates", "1", "10", "10"));
    // The printable size of an empty receipt's page; every band must fit inside its height.
    const QSizeF size = report::PrintableSize(TForm16({}).Setup());
    for (int count = 1; count <= rows.size(); ++count) {
      TForm16 receipt(MakeOrderPrintData(Order(rows.mid(0, count)), false, kShop));
      const auto layout = receipt.Generate();
      const int pages = int(layout->pages.size());
      for (int p = 0; p < pages; ++p) {
        // A single page carries no page number; otherwise each page has "Сторінка p з n".
        QCOMPARE(layout->pages[p].number,
                 pages == 1 ? QString() : QString("Сторінка %1 з %2").arg(p + 1).arg(pages));
        for (const report::PlacedBand& b : layout->pages[p].bands)
          QVERIFY(b.y + b.band.height <= size.height() - (pages == 1 ? 0 : 18) + 0.01);
      }
      // On the last page: the head again, the last line, the total.
      const QList<report::PlacedBand>& last = layout->pages.last().bands;
      // The last page holds at least three bands: the head, the last line and the total.
      QVERIFY2(last.size() >= 3, qPrintable(QString::number(count)));
      // The band before the total must be the last line; its second text is the description. So
      // the total is never left alone on a page.
      QCOMPARE(last[last.size() - 2].band.texts[1].text, QString("Деталь%1 Gates K%1").arg(count));
    }
    QTemporaryDir dir;
    const QStringList pages =
        PdfPages(Pdf(dir, MakeOrderPrintData(Order(rows), false, kShop), "numbered.pdf"));
    QVERIFY(pages.size() >= 3);
    // In the PDF, each page's text must end with its own page number.
    for (int p = 0; p < pages.size(); ++p)
      QVERIFY(
          Squeezed(pages[p]).endsWith(QString("Сторінка %1 з %2").arg(p + 1).arg(pages.size())));
  }

  // "Друк замовлення" shows the preview of what the editor holds, unsaved,
  // and the preview saves it as PDF where the user says.
  void editorButtonOpensPreview() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // Stores the currency that the expected total text shows.
    Execute(t.db(), "execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
            {"Грн.", "Гривня", "Україна"});
    Execute(t.db(), ProcedureCall("PROCREKVIZITI", 6), {"Орвела", "Вінниця", "067", "", "", ""});
    // A fixed clock gives the new order a known date.
    fake::SetNow(QDateTime(QDate(2026, 5, 14), QTime(10, 0)));
    FakeJournal journal;
    TForm3 editor(&journal);
    editor.PrepareNew();
    Find<QComboBox>(editor, "ComboBox5")->setEditText("Коваль Олена");
    // The cells of row 0 in column order, starting with the code.
    const QStringList cells{"A1", "Фільтр", "Bosch", "", "2", "100", "12,5", "", "25,00"};
    for (int c = 0; c < cells.size(); ++c) editor.SetCellText(0, c, cells[c]);
    Find<QCheckBox>(editor, "CheckBox2")->setChecked(true);  // "Друк без коду товару"
    QToolButton* print = Find<QToolButton>(editor, "SpeedButton1");
    QVERIFY(print->isEnabled());

    const QString pdf = folder.file("квитанція.pdf");
    QString caption;
    int pages = 0;
    // Registered before the click, because print->click() does not return until the preview
    // closes.
    WhenPreviewShows(&editor, [&](report::PrintPreviewWindow* preview) {
      caption = preview->windowTitle();
      pages = preview->PageCount();
      QVERIFY(!preview->isMaximized());
      // The file name is queued before the PDF button is clicked, so the fake save dialog answers
      // with it.
      fake::QueueFileName(pdf);
      Find<QToolButton>(*preview, "PdfButton")->click();
      // Closing the preview lets print->click() return.
      preview->close();
    });
    print->click();
    // The expected caption starts with a space.
    QCOMPARE(caption, QString(" Предпросмотр печати"));
    QCOMPARE(pages, 1);
    QVERIFY(fake::TakeMessages().isEmpty());
    const QString p = Squeezed(PdfPages(pdf).join(' '));
    // The check box is on, so the line prints without its code.
    QVERIFY2(p.contains("1 Фільтр Bosch 2 12,50 25,00"), qPrintable(p));
    QVERIFY(p.contains("Клієнт: Коваль Олена"));
    QVERIFY(p.contains("Орвела"));
    QVERIFY(p.contains("Всього: 25,00 Грн."));
    // Printing works from the editor's contents and must not save the order.
    QVERIFY(!editor.Saved());
  }

  // Printing goes through the print dialog's answer; cancelling it prints nothing.
  void printThroughTheDialog() {
    QTemporaryDir dir;
    const orders::OrderData o = Order({Row("A1", "Фільтр", "Bosch", "2", "12,5", "25")});
    TForm16 receipt(MakeOrderPrintData(o, false, kShop));
    report::PrintPreviewWindow preview;
    QVERIFY(preview.Prepare(receipt));
    const QString out = dir.filePath("printed.pdf");
    // The chooser switches the printer to PDF output into out and answers yes, so the print button
    // writes a file.
    report::SetPrinterChooser([&](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(out);
      return true;
    });
    Find<QToolButton>(preview, "PrintButton")->click();
    QVERIFY(Squeezed(PdfPages(out).join(' ')).contains("1 Фільтр Bosch A1 2 12,50 25,00"));
    QFile::remove(out);
    // A chooser that answers no stands for a cancelled dialog; no file may appear.
    report::SetPrinterChooser([](QPrinter&, QWidget*) { return false; });
    Find<QToolButton>(preview, "PrintButton")->click();
    QVERIFY(!QFile::exists(out));
    // Resets the chooser so later tests do not use these stubs.
    report::SetPrinterChooser({});
  }
};

ORVELA_TEST_MAIN(OrderPrintoutTest)
#include "test_order_printout.moc"
