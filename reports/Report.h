// The banded report: a title band at the top of the first page, a detail band
// per line, a summary band after the last line, laid out in units of 1/96 inch
// and painted with QPainter on any paged device (printer, PDF, preview).
#pragma once

#include <QFont>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace report {

// Units per inch of every position and size of a report.
inline constexpr double kUnitsPerInch = 96;

// The printouts' typeface: Arial's metrics, which Liberation Sans shares.
QFont ReportFont(int pixelSize, bool bold = false);

enum class Align { Left, Center, Right };

// A text placed in a band. `box` is where it goes (x from the left margin, y
// from the top of the band); its height is the room the band keeps for it.
// A wrapping text breaks into lines of the box's width; when they need more
// room than the box, what lies below the box moves down and the band grows.
struct TextItem {
  QRectF box;
  QString text;
  int pixelSize = 13;
  bool bold = false;
  Align align = Align::Left;
  bool wrap = false;
  bool middle = false;  // centred vertically in its box when it fits
  // A wrapping text that should stay in its box: it gets smaller, down to
  // 8 px, before it grows; only what still does not fit moves the rest down.
  bool shrink = false;
  QStringList lines;  // filled by the layout
};

// Marks a field's text that must not run into the texts below or beside it:
// it wraps within its box's width and gets smaller to stay in its box.
inline void KeepInBox(TextItem& t) {
  t.wrap = true;
  t.shrink = true;
}

struct LineItem {
  QLineF line;
  double pen = 1;
};

struct Band {
  double height = 0;
  QList<TextItem> texts;
  QList<LineItem> lines;  // a frame is four lines; see Frame()
  bool Empty() const { return height <= 0 && texts.isEmpty() && lines.isEmpty(); }

  TextItem& Text(double x, double y, double width, double height, const QString& text,
                 int pixelSize = 13, Align align = Align::Left);
  void Line(double x1, double y1, double x2, double y2, double pen = 1);
  // A rectangle with vertical dividers at `dividers` (x values).
  void Frame(double x1, double y1, double x2, double y2, const QList<double>& dividers,
             double pen = 1);
};

struct PlacedBand {
  Band band;  // texts broken into lines, height grown to fit
  double y = 0;
};

struct Page {
  QList<PlacedBand> bands;
  // "Сторінка 2 з 3" at the page's bottom right; empty on a report of one page.
  QString number;
};

struct PageSetup {
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF marginsMm;  // left, top, right, bottom
};

struct Layout {
  PageSetup setup;
  QList<Page> pages;
};

// The printable height and width of a page of `setup`, in report units.
QSizeF PrintableSize(const PageSetup& setup);

// A band with its wrapping texts broken into lines for their width. A text
// that needs more room than its box moves every text and line end at or
// below the box's bottom down by what it needs (a frame around it stretches),
// and the band grows by as much.
Band Fit(Band band);

// A report: subclasses give the bands and answer the data requests.
class BandedReport {
 public:
  virtual ~BandedReport() = default;

  virtual PageSetup Setup() const = 0;
  // The suggested name of a saved copy, without the extension.
  virtual QString DocumentName() const { return QStringLiteral("Документ"); }
  // The preview opens maximised, or as a normal window.
  virtual bool PreviewMaximized() const { return false; }

  // Runs the report: the counter set to 0, then one data request before
  // every detail band and one that ends the lines, each telling `progress`
  // its value (counter x 100 / lines; 100 at the end). `progress` returns
  // false to cancel, and then nothing is returned.
  std::optional<Layout> Generate(const std::function<bool(int)>& progress = {});

  int Counter() const { return counter_; }

 protected:
  // A report of two pages or more carries "Сторінка N з M" on every page.
  virtual bool NumberedPages() const { return false; }

  virtual int LineCount() const = 0;
  // Every header and summary text, again from the print data.
  virtual void SetHeaderTexts() = 0;
  // The detail texts from line `index` (0-based).
  virtual void SetDetailTexts(int index) = 0;

  virtual Band PageHeaderBand() const { return {}; }  // first page only
  virtual Band TitleBand() const = 0;
  // The table head printed again at the top of every page after the first
  // (the title band carries it on the first).
  virtual Band TableHeadBand() const { return {}; }
  virtual Band DetailBand() const = 0;
  virtual Band SummaryBand() const = 0;
  virtual Band PageFooterBand() const { return {}; }  // last page only

 private:
  // Every band of a run, fitted.
  struct Bands {
    Band pageHeader, title, head;
    QList<Band> details;
    Band summary, footer;
  };
  // The bands laid out on pages of `pageHeight`.
  static Layout Paginate(const Bands& bands, const PageSetup& setup, double pageHeight);

  // The data request; true while there is a line to print.
  bool NeedData(int& progress);

  int counter_ = 0;
};

// Paints page `index` of `layout`; the painter's device is the page.
void PaintPage(QPainter& painter, const Layout& layout, int index);

// Sets the printer's page size, orientation and margins from `setup`.
void SetUpPrinter(QPrinter& printer, const PageSetup& setup);

// Paints every page on `printer` (already set up and begun nowhere); false
// when the printer could not be started. `progress` gets pages done and the
// page count, and returns false to stop.
bool PrintLayout(const Layout& layout, QPrinter& printer,
                 const std::function<bool(int, int)>& progress = {});

// Writes `layout` as a PDF file; throws FileError naming the file. False
// (and no file) when `progress` stopped it.
bool WritePdf(const Layout& layout, const QString& path,
              const std::function<bool(int, int)>& progress = {});

}  // namespace report
