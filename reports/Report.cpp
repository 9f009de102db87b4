#include "reports/Report.h"

#include <sys/stat.h>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/Errors.h"
#include "app/FileWrites.h"

namespace report {

namespace {

// Within this much a line or text counts as lying below a text's box.
constexpr double kEdge = 0.01;

// The strip at the bottom of a numbered page, and the numbers' size.
constexpr double kPageNumberHeight = 18;
constexpr int kPageNumberPixelSize = 11;

// The smallest size a text kept in its box gets.
constexpr int kSmallestPixelSize = 8;

// Less room than this beside a PDF that could not be written: the disk is full.
constexpr qint64 kRoomForAPage = qint64(1) << 20;

// Whether a written PDF file is whole: its last line is the end mark.
bool EndsAsPdf(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly) || f.size() < 16) return false;
  f.seek(f.size() - 16);
  return f.read(16).contains("%%EOF");
}

QStringList BreakLines(const QString& text, const QFont& font, double width) {
  QString source = text;
  source.replace(u'\n', QChar::LineSeparator);
  source.remove(u'\r');
  QTextLayout layout(source, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(false);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    QString part = source.mid(line.textStart(), line.textLength());
    while (part.endsWith(QChar::LineSeparator) || part.endsWith(u' ')) part.chop(1);
    lines.append(part);
  }
  layout.endLayout();
  if (lines.isEmpty()) lines.append(QString());
  return lines;
}

double LineHeight(const QFont& font) {
  return QFontMetricsF(font).height();
}

}  // namespace

QFont ReportFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  // Outlines without hinting keep widths proportional at every resolution, so
  // the screen, the printer and the PDF break the lines alike.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::ForceOutline);
  font.setKerning(false);
  return font;
}

TextItem& Band::Text(double x, double y, double width, double height, const QString& text,
                     int pixelSize, Align align) {
  TextItem item;
  item.box = QRectF(x, y, width, height);
  item.text = text;
  item.pixelSize = pixelSize;
  item.align = align;
  texts.append(item);
  return texts.last();
}

void Band::Line(double x1, double y1, double x2, double y2, double pen) {
  lines.append({QLineF(x1, y1, x2, y2), pen});
}

void Band::Frame(double x1, double y1, double x2, double y2, const QList<double>& dividers,
                 double pen) {
  Line(x1, y1, x2, y1, pen);
  Line(x1, y2, x2, y2, pen);
  Line(x1, y1, x1, y2, pen);
  Line(x2, y1, x2, y2, pen);
  for (double x : dividers) Line(x, y1, x, y2, pen);
}

Band Fit(Band band) {
  // How much each text needs beyond its box, once broken into lines.
  QList<double> over(band.texts.size(), 0.0);
  for (qsizetype i = 0; i < band.texts.size(); ++i) {
    TextItem& t = band.texts[i];
    QFont font = ReportFont(t.pixelSize, t.bold);
    if (t.wrap) {
      t.lines = BreakLines(t.text, font, t.box.width());
      while (t.shrink && t.pixelSize > kSmallestPixelSize &&
             t.lines.size() * LineHeight(font) > t.box.height()) {
        font = ReportFont(--t.pixelSize, t.bold);
        t.lines = BreakLines(t.text, font, t.box.width());
      }
      over[i] = std::max(0.0, t.lines.size() * LineHeight(font) - t.box.height());
    } else {
      QString one = t.text;
      one.replace(u'\n', u' ');
      one.remove(u'\r');
      t.lines = QStringList{one};
    }
  }
  // What lies below a text that grew moves down by its growth (after the
  // moves of what lies above it), so nothing is painted over. Texts side by
  // side that grow move what is below them by the larger growth.
  QList<qsizetype> order(band.texts.size());
  for (qsizetype i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
    return band.texts[a].box.top() < band.texts[b].box.top();
  });
  struct Grown {
    double bottom;  // where the text's box ended
    double shift;   // how far what lies below it moves
  };
  QList<Grown> grown;
  auto shiftAt = [&grown](double y) {
    double shift = 0;
    for (const Grown& g : grown)
      if (g.bottom <= y + kEdge) shift = std::max(shift, g.shift);
    return shift;
  };
  QList<double> moved(band.texts.size(), 0.0);
  for (qsizetype i : order) {
    const TextItem& t = band.texts[i];
    moved[i] = shiftAt(t.box.top());
    if (over[i] > kEdge) grown.append({t.box.bottom(), moved[i] + over[i]});
  }
  if (grown.isEmpty()) return band;
  const double old = band.height;
  double height = old + shiftAt(old);
  for (LineItem& l : band.lines) {
    l.line.setP1({l.line.x1(), l.line.y1() + shiftAt(l.line.y1())});
    l.line.setP2({l.line.x2(), l.line.y2() + shiftAt(l.line.y2())});
  }
  for (qsizetype i = 0; i < band.texts.size(); ++i) {
    TextItem& t = band.texts[i];
    t.box.moveTop(t.box.top() + moved[i]);
    if (over[i] > kEdge) height = std::max(height, t.box.bottom() + over[i]);
  }
  band.height = height;
  return band;
}

QSizeF PrintableSize(const PageSetup& setup) {
  const QPageLayout layout(QPageSize(QPageSize::A4), setup.orientation, setup.marginsMm,
                           QPageLayout::Millimeter);
  const QRectF inches = layout.paintRect(QPageLayout::Inch);
  return inches.size() * kUnitsPerInch;
}

bool BandedReport::NeedData(int& progress) {
  const int lines = LineCount();
  SetHeaderTexts();
  const bool more = counter_ < lines;
  if (more) {
    SetDetailTexts(counter_);
    progress = counter_ * 100 / lines;
  } else {
    progress = 100;
  }
  ++counter_;
  return more;
}

std::optional<Layout> BandedReport::Generate(const std::function<bool(int)>& progress) {
  counter_ = 0;
  Bands bands;
  int value = 0;
  bool more = NeedData(value);
  if (progress && !progress(value)) return std::nullopt;
  bands.pageHeader = Fit(PageHeaderBand());
  bands.title = Fit(TitleBand());
  bands.head = Fit(TableHeadBand());
  while (more) {
    bands.details.append(Fit(DetailBand()));
    more = NeedData(value);
    if (progress && !progress(value)) return std::nullopt;
  }
  bands.summary = Fit(SummaryBand());
  bands.footer = Fit(PageFooterBand());

  const PageSetup setup = Setup();
  const double pageHeight = PrintableSize(setup).height();
  Layout out = Paginate(bands, setup, pageHeight);
  if (NumberedPages() && out.pages.size() > 1) {
    // The numbers take a strip at the bottom of every page.
    out = Paginate(bands, setup, pageHeight - kPageNumberHeight);
    const int count = int(out.pages.size());
    for (int i = 0; i < count; ++i)
      out.pages[i].number = QStringLiteral("Сторінка %1 з %2").arg(i + 1).arg(count);
  }
  return out;
}

Layout BandedReport::Paginate(const Bands& bands, const PageSetup& setup, double pageHeight) {
  Layout out;
  out.setup = setup;
  out.pages.append(Page{});
  double y = 0;
  auto place = [&](const Band& band) {
    out.pages.last().bands.append(PlacedBand{band, y});
    y += band.height;
  };
  auto newPage = [&] {
    out.pages.append(Page{});
    y = 0;
  };

  if (!bands.pageHeader.Empty()) place(bands.pageHeader);
  place(bands.title);
  for (const Band& detail : bands.details) {
    if (y + detail.height > pageHeight && y > 0) {
      newPage();
      if (!bands.head.Empty()) place(bands.head);
    }
    place(detail);
  }
  const Band& summary = bands.summary;
  if (y + summary.height > pageHeight && y > 0) {
    // The totals never stand alone on a page: the last row goes over with
    // them, when something else stays on its page and both fit on the next.
    QList<PlacedBand>& here = out.pages.last().bands;
    const qsizetype firstRow = out.pages.size() > 1 && !bands.head.Empty() ? 1 : 0;
    const bool lastRowHere = !bands.details.isEmpty() && here.size() > firstRow + 1;
    const Band& last = bands.details.isEmpty() ? summary : bands.details.last();
    const double head = bands.head.Empty() ? 0 : bands.head.height;
    const bool move = lastRowHere && head + last.height + summary.height <= pageHeight;
    if (move) here.removeLast();
    newPage();
    if (move) {
      if (!bands.head.Empty()) place(bands.head);
      place(last);
    }
  }
  place(summary);
  const Band& footer = bands.footer;
  if (!footer.Empty()) {
    if (y + footer.height > pageHeight && y > 0) newPage();
    y = pageHeight - footer.height;
    place(footer);
  }
  return out;
}

void PaintPage(QPainter& painter, const Layout& layout, int index) {
  if (index < 0 || index >= layout.pages.size()) return;
  painter.save();
  const double scale = painter.device()->logicalDpiX() / kUnitsPerInch;
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const PlacedBand& placed : layout.pages[index].bands) {
    const Band& band = placed.band;
    const double top = placed.y;
    for (const LineItem& l : band.lines) {
      QPen pen(Qt::black, l.pen);
      pen.setCapStyle(Qt::SquareCap);
      painter.setPen(pen);
      painter.drawLine(l.line.translated(0, top));
    }
    painter.setPen(Qt::black);
    for (const TextItem& t : band.texts) {
      const QFont font = ReportFont(t.pixelSize, t.bold);
      painter.setFont(font);
      const QFontMetricsF metrics(font);
      double baseline = top + t.box.y() + metrics.ascent();
      if (t.middle)
        baseline += std::max(0.0, (t.box.height() - t.lines.size() * metrics.height()) / 2);
      for (const QString& line : t.lines) {
        double x = t.box.x();
        if (t.align != Align::Left) {
          const double free = t.box.width() - metrics.horizontalAdvance(line);
          x += t.align == Align::Center ? free / 2 : free;
        }
        painter.drawText(QPointF(x, baseline), line);
        baseline += metrics.height();
      }
    }
  }
  const QString& number = layout.pages[index].number;
  if (!number.isEmpty()) {
    const QFont font = ReportFont(kPageNumberPixelSize);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF size = PrintableSize(layout.setup);
    // A little inside the edge: the device's pixels round the printable width.
    painter.drawText(QPointF(size.width() - 2 - metrics.horizontalAdvance(number),
                             size.height() - metrics.descent()),
                     number);
  }
  painter.restore();
}

void SetUpPrinter(QPrinter& printer, const PageSetup& setup) {
  printer.setFullPage(false);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), setup.orientation, setup.marginsMm,
                                    QPageLayout::Millimeter));
}

bool PrintLayout(const Layout& layout, QPrinter& printer,
                 const std::function<bool(int, int)>& progress) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const int count = int(layout.pages.size());
  for (int i = 0; i < count; ++i) {
    if (i > 0) printer.newPage();
    PaintPage(painter, layout, i);
    if (progress && !progress(i + 1, count)) {
      printer.abort();
      return true;
    }
  }
  // The PDF engine writes its last parts (and learns of a full disk) here.
  return painter.end();
}

bool WritePdf(const Layout& layout, const QString& path,
              const std::function<bool(int, int)>& progress) {
  bool cancelled = false;
  auto step = [&](int done, int total) {
    cancelled = progress && !progress(done, total);
    return !cancelled;
  };
  // The PDF engine does not say when a write fails: the file is made beside
  // its name, checked for its end, synced, and only then takes the name, so
  // a full disk never leaves half a PDF where a whole one was.
  QString temp;
  {
    QTemporaryFile reserve(path + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
      const int error = errno;
      throw FileError(WriteFailureText(path, reserve, error,
                                       QStringLiteral("Не вдалося записати файл «%1»").arg(path)));
    }
    temp = reserve.fileName();
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(temp);
  printer.setCreator(QStringLiteral("Orvela"));
  SetUpPrinter(printer, layout.setup);
  const bool printed = PrintLayout(layout, printer, step);
  if (cancelled) {
    QFile::remove(temp);
    return false;
  }
  if (!printed || !EndsAsPdf(temp)) {
    const int error = errno;
    // Whether the disk filled up is told by the system's error, or by the
    // little room left while the half PDF still lies there.
    const bool full = IsDiskFull(path, error, QString(), kRoomForAPage);
    QFile::remove(temp);
    if (full) throw FileError(DiskFullText(path, -1));
    throw FileError(QStringLiteral("Не вдалося записати файл «%1»").arg(path));
  }
  // Readable as any new file of the user's (the reserved name was private).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(QFile::encodeName(temp).constData(), 0666 & ~mask);
  try {
    SyncFile(temp);
  } catch (const FileError&) {
    QFile::remove(temp);
    throw;
  }
  if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temp);
    throw FileError(QStringLiteral("Не вдалося записати файл «%1»: %2").arg(path, why));
  }
  return true;
}

}  // namespace report
