// Times the order receipt of a 998-line order of the benchmark shop's goods:
// the report's generation, the preview up to its first page on screen, and
// the whole PDF, beside a bare QPainter that writes the same texts into a PDF
// with no bands, no wrapping measure and no page breaks of its own.
//
//   bench_order_printout [OUT.pdf] [RUNS] [PREVIEW.png]
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/ShopCatalogue.h"
#include "documents/DocumentPrintouts.h"
#include "orders/OrderPrintout.h"
#include "reports/PrintPreview.h"

namespace {

// Fills only the header fields and the code, name, brand, count, price and sum columns of each
// row; the other columns keep whatever OrderRow starts them with.
orders::OrderData BigOrder(int lines) {
  shop::Random r(1);
  const shop::Catalogue c = shop::MakeCatalogue(r, QDate(2026, 12, 13), 5000, 50);
  orders::OrderData o;
  o.header.number = QStringLiteral("93152");
  o.header.client = QString::fromStdString("ТОВ «Автосервіс Поділля»");
  o.header.orderDate = QDate(2026, 12, 13);
  o.header.currency = QStringLiteral("Грн.");
  o.header.prepayment = QStringLiteral("1000");
  o.header.debt = QStringLiteral("0");
  for (int i = 0; i < lines; ++i) {
    const shop::Good& g = c.goods[size_t(r.Below(int(c.goods.size())))];
    const int count = r.Between(1, 8);
    // Marks the catalogue price up by 1.3 and rounds to cents, e.g. 7.77 gives 10.101, then
    // 1010.1, which rounds to 1010 and gives 10.10.
    const double price = std::round(g.price * 1.3 * 100) / 100;
    OrderRow row(kOrderColumns);
    row[kColCode] = g.code;
    row[kColName] = g.name;
    row[kColBrand] = g.brand;
    row[kColCount] = QString::number(count);
    // Written with a decimal comma, e.g. 10.10 becomes "10,10", and for a count of 3 the sum
    // becomes "30,30".
    row[kColSalePrice] = QString::number(price, 'f', 2).replace('.', ',');
    row[kColSaleSum] = QString::number(price * count, 'f', 2).replace('.', ',');
    o.rows.append(row);
  }
  return o;
}

double Ms(QElapsedTimer& t) {
  return t.nsecsElapsed() / 1e6;
}

// The same texts at fixed places, one row per line, straight into a PDF.
double BarePdf(const OrderPrintData& d, const QString& path, int* pages) {
  QElapsedTimer t;
  t.start();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QPainter p(&printer);
  // Lets every coordinate below be in 96-per-inch units; at 1200 dpi the scale is 12.5.
  const double scale = printer.resolution() / 96.0;
  p.scale(scale, scale);
  QFont font = report::ReportFont(11);
  p.setFont(font);
  // The page's printable height in the same units, e.g. 10 inches gives 960.
  const double height = printer.pageLayout().paintRect(QPageLayout::Inch).height() * 96;
  // The first page's rows start at 232, below where a heading would sit; later pages start at 0.
  double y = 232;
  *pages = 1;
  for (const OrderPrintLine& l : d.lines) {
    // Breaks before a row would cross the bottom, so a 960-high page after the first holds 60
    // rows.
    if (y + 16 > height) {
      printer.newPage();
      y = 0;
      ++*pages;
    }
    p.drawRect(QRectF(0, y, 740, 16));
    p.drawText(QRectF(5, y, 30, 16), l.number);
    // The description wraps inside a fixed 16-high box; nothing is measured, so any long text is
    // clipped.
    p.drawText(QRectF(41, y, 431, 16), Qt::TextWordWrap, l.description);
    p.drawText(QRectF(478, y, 71, 16), Qt::AlignHCenter, l.count);
    p.drawText(QRectF(559, y, 75, 16), Qt::AlignHCenter, l.price);
    p.drawText(QRectF(640, y, 97, 16), Qt::AlignHCenter, l.sum);
    y += 16;
  }
  // Ends the painter so that the file is finished before the time is taken.
  p.end();
  return Ms(t);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("order.pdf");
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  const orders::OrderData order = BigOrder(998);
  const OrderPrintData data =
      MakeOrderPrintData(order, false,
                         {"Автомагазин «Орвела»", "м. Вінниця, вул. Соборна, 1",
                          "0671234567,shop@example.com", "0671234567,@orvela"});
  double bestGenerate = 1e9, bestFirst = 1e9, bestPdf = 1e9, bestBare = 1e9;
  int pages = 0, barePages = 0;
  for (int run = 0; run < runs; ++run) {
    TForm16 receipt(data);
    QElapsedTimer t;
    t.start();
    std::optional<report::Layout> layout = receipt.Generate();
    bestGenerate = std::min(bestGenerate, Ms(t));
    pages = int(layout->pages.size());

    // Up to the first page on screen: generation, the preview's pages, a paint.
    t.restart();
    {
      // Builds a fresh report inside the timed block, so this figure includes a second generation.
      report::PrintPreviewWindow preview;
      preview.resize(900, 1000);
      TForm16 again(data);
      preview.Prepare(again);
      preview.show();
      // Lets the shown window paint, and the grab then renders it; the picture is saved only on
      // the first run and only when a third argument is given.
      QApplication::processEvents();
      const QPixmap shot = preview.grab();
      if (argc > 3 && run == 0) shot.save(QString::fromLocal8Bit(argv[3]));
      bestFirst = std::min(bestFirst, Ms(t));
    }

    t.restart();
    report::WritePdf(*layout, out);
    // Adds the best generation time so far to this run's writing time, so the whole-PDF figure
    // covers generation plus writing.
    bestPdf = std::min(bestPdf, Ms(t) + bestGenerate);
    bestBare = std::min(bestBare, BarePdf(data, dir.filePath("bare.pdf"), &barePages));
  }
  std::printf("998-line order receipt, best of %d runs\n", runs);
  std::printf("  generation (bands, wrapping, pages): %8.1f ms, %d pages\n", bestGenerate, pages);
  std::printf("  preview up to the first page shown:  %8.1f ms\n", bestFirst);
  // Pages per second, e.g. 30 pages in 150 ms gives 200.
  std::printf("  whole PDF (generation + writing):    %8.1f ms, %.0f pages/s\n", bestPdf,
              pages * 1000.0 / bestPdf);
  std::printf("  bare QPainter PDF of the same texts: %8.1f ms, %d pages (ratio %.2f)\n", bestBare,
              barePages, bestPdf / bestBare);
  std::printf("  written: %s\n", qPrintable(out));

  // A 998-line invoice of the same goods: rows 37 units high, amount in words.
  QList<QStringList> rows;
  // Reorders each row's columns into name, code, unit, count, price and sum, with the unit always
  // the same text.
  for (const OrderRow& r : order.rows)
    rows.append({r[kColName], r[kColCode], QStringLiteral("шт"), r[kColCount], r[kColSalePrice],
                 r[kColSaleSum]});
  const DocumentPrintLines lines = MakeDocumentPrintLines(rows);
  InvoicePrintData invoice;
  invoice.number = QStringLiteral("5760");
  invoice.date = invoice.payBy = QDate(2026, 12, 13);
  // The receipt's client serves as both recipient and payer.
  invoice.recipient = invoice.payer = data.client;
  invoice.supplier = QStringLiteral("Автомагазин «Орвела»,м. Вінниця,0671234567");
  invoice.lines = lines.lines;
  invoice.total = invoice.grandTotal = lines.total;
  double invoiceFirst = 1e9, invoicePdf = 1e9;
  int invoicePages = 0;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer t;
    t.start();
    {
      report::PrintPreviewWindow preview;
      preview.resize(900, 1000);
      TForm46 printout(invoice, true);
      preview.Prepare(printout);
      preview.show();
      QApplication::processEvents();
      preview.grab();
      invoiceFirst = std::min(invoiceFirst, Ms(t));
    }
    t.restart();
    // Unlike the receipt, the timed span here includes building the printout, generating it and
    // writing the PDF.
    TForm46 printout(invoice, true);
    const std::optional<report::Layout> layout = printout.Generate();
    invoicePages = int(layout->pages.size());
    report::WritePdf(*layout, dir.filePath("invoice.pdf"));
    invoicePdf = std::min(invoicePdf, Ms(t));
  }
  std::printf("998-line invoice, best of %d runs\n", runs);
  std::printf("  preview up to the first page shown:  %8.1f ms\n", invoiceFirst);
  std::printf("  whole PDF (generation + writing):    %8.1f ms, %d pages, %.0f pages/s\n",
              invoicePdf, invoicePages, invoicePages * 1000.0 / invoicePdf);
  return 0;
}
