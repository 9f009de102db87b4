// The banded report engine: data requests, counter and progress, pages, band
// growth and the repeated table head; amounts on paper and in words.
#include <QApplication>
#include <QFontMetricsF>
#include <QTest>

#include "app/Settings.h"
#include "reports/Amounts.h"
#include "reports/Report.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestSupport.h"

using namespace report;

namespace {

// A report of numbered lines under a title with a table head.
class ListReport : public BandedReport {
 public:
  explicit ListReport(QStringList lines) : lines_(std::move(lines)) {}
  PageSetup Setup() const override {
    PageSetup s;
    s.marginsMm = QMarginsF(10, 10, 10, 10);
    return s;
  }
  QStringList requests;  // what every data request saw

 protected:
  int LineCount() const override { return int(lines_.size()); }
  void SetHeaderTexts() override {
    title_ = QStringLiteral("Заголовок");
    requests.append(QStringLiteral("header"));
  }
  void SetDetailTexts(int index) override {
    line_ = lines_[index];
    requests.append(QStringLiteral("line %1").arg(index));
  }
  Band TitleBand() const override {
    Band b;
    b.height = 60;
    b.Text(0, 0, 600, 20, title_, 15);
    b.Frame(0, 34, 600, 60, {60});
    b.Text(0, 38, 60, 16, QStringLiteral("Номер"));
    b.Text(60, 38, 540, 16, QStringLiteral("Рядок"));
    return b;
  }
  Band TableHeadBand() const override {
    Band b;
    b.height = 26;
    b.Frame(0, 0, 600, 26, {60});
    b.Text(0, 4, 60, 16, QStringLiteral("Номер"));
    b.Text(60, 4, 540, 16, QStringLiteral("Рядок"));
    return b;
  }
  Band DetailBand() const override {
    Band b;
    b.height = 16;
    b.Frame(0, 0, 600, 16, {60});
    b.Text(62, 1, 300, 14, line_, 11).wrap = true;
    return b;
  }
  Band SummaryBand() const override {
    Band b;
    b.height = 40;
    b.Text(0, 10, 300, 17, QStringLiteral("Підсумок"));
    return b;
  }

 private:
  QStringList lines_;
  QString title_;
  QString line_;
};

QStringList Numbered(int count, const QString& stem = QStringLiteral("Рядок")) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines.append(QStringLiteral("%1 %2").arg(stem).arg(i));
  return lines;
}

// The same with a page header and a page footer.
class FramedReport : public ListReport {
 public:
  using ListReport::ListReport;

 protected:
  Band PageHeaderBand() const override {
    Band b;
    b.height = 20;
    b.Text(0, 0, 300, 17, QStringLiteral("Шапка сторінки"));
    return b;
  }
  Band PageFooterBand() const override {
    Band b;
    b.height = 20;
    b.Text(0, 0, 300, 17, QStringLiteral("Низ сторінки"));
    return b;
  }
};

// The same with "Сторінка N з M" on its pages.
class NumberedReport : public ListReport {
 public:
  using ListReport::ListReport;

 protected:
  bool NumberedPages() const override { return true; }
};

}  // namespace

class ReportTest : public QObject {
  Q_OBJECT
 private slots:
  // Three lines: four requests, each setting the header texts first.
  void dataRequestsAndProgress() {
    ListReport r(Numbered(3));
    QList<int> progress;
    const auto layout = r.Generate([&](int v) {
      progress.append(v);
      return true;
    });
    QVERIFY(layout);
    QCOMPARE(progress, (QList<int>{0, 33, 66, 100}));
    QCOMPARE(r.requests,
             (QStringList{"header", "line 0", "header", "line 1", "header", "line 2", "header"}));
    QCOMPARE(r.Counter(), 4);
    QCOMPARE(layout->pages.size(), 1);
    QCOMPARE(layout->pages[0].bands.size(), 5);  // title, three lines, summary
  }

  // A second generation starts from the first line again.
  void counterResetOnEveryGeneration() {
    ListReport r(Numbered(2));
    QVERIFY(r.Generate());
    r.requests.clear();
    const auto again = r.Generate();
    QVERIFY(again);
    QCOMPARE(r.requests.mid(0, 2), (QStringList{"header", "line 0"}));
    QCOMPARE(again->pages[0].bands.size(), 4);
    QCOMPARE(again->pages[0].bands[1].band.texts[0].text, QString("Рядок 1"));
  }

  void noLinesPrintsTitleAndSummary() {
    ListReport r({});
    QList<int> progress;
    const auto layout = r.Generate([&](int v) {
      progress.append(v);
      return true;
    });
    QCOMPARE(progress, QList<int>{100});
    QCOMPARE(layout->pages.size(), 1);
    QCOMPARE(layout->pages[0].bands.size(), 2);
  }

  // The page header heads the first page only, the footer ends the last one
  // at the page's bottom.
  void pageHeaderAndFooter() {
    FramedReport r(Numbered(120));
    const auto layout = r.Generate();
    QVERIFY(layout->pages.size() >= 2);
    const double pageHeight = PrintableSize(layout->setup).height();
    auto count = [&](const QString& text) {
      QList<int> pages;
      for (int p = 0; p < layout->pages.size(); ++p)
        for (const PlacedBand& b : layout->pages[p].bands)
          if (!b.band.texts.isEmpty() && b.band.texts[0].text == text) pages.append(p);
      return pages;
    };
    QCOMPARE(count("Шапка сторінки"), QList<int>{0});
    QCOMPARE(layout->pages[0].bands[0].y, 0.0);
    QCOMPARE(count("Низ сторінки"), QList<int>{int(layout->pages.size()) - 1});
    const PlacedBand& footer = layout->pages.last().bands.last();
    QCOMPARE(footer.y + footer.band.height, pageHeight);
  }

  void cancelledGenerationGivesNothing() {
    ListReport r(Numbered(10));
    int calls = 0;
    QVERIFY(!r.Generate([&](int) { return ++calls < 3; }));
    QCOMPARE(calls, 3);
  }

  // A wrapped text makes its band taller, with the frame stretched along.
  void detailGrowsWithWrappedText() {
    const QString longText = QString("дуже довга назва деталі ").repeated(12).trimmed();
    ListReport r({longText, "коротка"});
    const auto layout = r.Generate();
    const Band& tall = layout->pages[0].bands[1].band;
    const Band& plain = layout->pages[0].bands[2].band;
    QCOMPARE(plain.height, 16.0);
    QVERIFY(tall.texts[0].lines.size() >= 3);
    QVERIFY(tall.height >= 2 + tall.texts[0].lines.size() * 12);
    QCOMPARE(tall.texts[0].lines.join(' '), longText);
    for (const LineItem& l : tall.lines) QVERIFY(l.line.y2() <= tall.height + 0.01);
    QVERIFY(std::any_of(tall.lines.begin(), tall.lines.end(), [&](const LineItem& l) {
      return qFuzzyCompare(l.line.y2(), tall.height);
    }));
    QCOMPARE(layout->pages[0].bands[2].y, layout->pages[0].bands[1].y + tall.height);
  }

  // A text kept in its box gets smaller instead of running into the next one.
  void textKeptInItsBox() {
    Band b;
    b.height = 100;
    TextItem& t = b.Text(6, 6, 695, 34, QString("Постачальник: вулиця Соборна ").repeated(12));
    t.wrap = t.shrink = true;
    const Band fitted = Fit(b);
    const TextItem& f = fitted.texts[0];
    QVERIFY(f.pixelSize < 13);
    QVERIFY(f.lines.size() >= 2);
    QVERIFY(f.lines.size() * QFontMetricsF(ReportFont(f.pixelSize)).height() <= 34);
    QCOMPARE(fitted.height, 100.0);
    QCOMPARE(f.lines.join(' '), t.text.trimmed());
    // A short one keeps its size.
    t.text = "Постачальник: Орвела";
    QCOMPARE(Fit(b).texts[0].pixelSize, 13);
  }

  // A text that does not fit its box even at the smallest size moves what
  // lies below it down (a frame around it stretches); what stands beside it
  // stays, and two copies side by side move what is below them once.
  void grownTextMovesWhatIsBelow() {
    Band b;
    b.height = 60;
    for (double x : {0.0, 400.0}) {
      KeepInBox(b.Text(x, 0, 300, 17, QString("дуже довга назва ").repeated(40)));
      b.Text(x + 300, 0, 90, 17, "Збоку");
      b.Text(x, 30, 300, 17, "Нижче");
    }
    b.Frame(0, 0, 700, 20, {});
    const Band fitted = Fit(b);
    const TextItem& grown = fitted.texts[0];
    QCOMPARE(grown.pixelSize, 8);
    const double needed = grown.lines.size() * QFontMetricsF(ReportFont(8)).height();
    const double over = needed - 17;
    QVERIFY(over > 0);
    QCOMPARE(fitted.texts[1].box.top(), 0.0);        // beside
    QCOMPARE(fitted.texts[2].box.top(), 30 + over);  // below
    QCOMPARE(fitted.texts[5].box.top(), 30 + over);  // below the second copy
    QCOMPARE(fitted.height, 60 + over);
    QCOMPARE(fitted.lines[0].line.y1(), 0.0);        // the frame's top stays
    QCOMPARE(fitted.lines[1].line.y1(), 20 + over);  // its bottom moves
    QCOMPARE(fitted.lines[2].line.y2(), 20 + over);  // its sides stretch
  }

  // Lines run over pages: no band crosses the page end, every page after the
  // first starts with the table head, and the summary follows the last line.
  void pagesRepeatTheHead() {
    QStringList lines = Numbered(150);
    lines[70] = QString("перенесений рядок ").repeated(40);
    ListReport r(lines);
    const auto layout = r.Generate();
    QVERIFY(layout->pages.size() >= 3);
    const double pageHeight = PrintableSize(layout->setup).height();
    int details = 0;
    for (int p = 0; p < layout->pages.size(); ++p) {
      const Page& page = layout->pages[p];
      for (const PlacedBand& b : page.bands) QVERIFY(b.y + b.band.height <= pageHeight + 0.01);
      if (p > 0) {
        QCOMPARE(page.bands[0].y, 0.0);
        QCOMPARE(page.bands[0].band.texts[0].text, QString("Номер"));
      }
      for (const PlacedBand& b : page.bands)
        if (b.band.height >= 16 && b.band.texts.size() == 1 && b.band.lines.size() == 5) ++details;
    }
    QCOMPARE(details, 150);
    QCOMPARE(layout->pages.last().bands.last().band.texts[0].text, QString("Підсумок"));
  }

  // The summary never stands alone on a page: whatever the number of lines,
  // the last line goes over with it when it does not fit after it.
  void summaryKeepsTheLastLine() {
    for (int count = 1; count <= 160; ++count) {
      ListReport r(Numbered(count));
      const auto layout = r.Generate();
      const double pageHeight = PrintableSize(layout->setup).height();
      int details = 0;
      for (const Page& page : layout->pages)
        for (const PlacedBand& b : page.bands) {
          QVERIFY(b.y + b.band.height <= pageHeight + 0.01);
          if (!b.band.texts.isEmpty() && b.band.texts[0].text.startsWith("Рядок ")) ++details;
        }
      QCOMPARE(details, count);
      const QList<PlacedBand>& last = layout->pages.last().bands;
      QCOMPARE(last.last().band.texts[0].text, QString("Підсумок"));
      QVERIFY2(last.size() >= 2 &&
                   last[last.size() - 2].band.texts[0].text == QString("Рядок %1").arg(count),
               qPrintable(QString::number(count)));
      QCOMPARE(layout->pages.size() > 1 ? last[0].band.texts[0].text : QString("Номер"),
               QString("Номер"));
    }
  }

  // Pages are numbered on every page of a report of two pages or more, at the
  // bottom right under the last band; a report of one page has no number.
  void pageNumbers() {
    QTemporaryDir dir;
    NumberedReport one(Numbered(3));
    const auto single = one.Generate();
    QCOMPARE(single->pages.size(), 1);
    QCOMPARE(single->pages[0].number, QString());
    const QString onePath = dir.filePath("one.pdf");
    QVERIFY(WritePdf(*single, onePath));
    QVERIFY(!PdfPages(onePath)[0].contains("Сторінка"));

    NumberedReport many(Numbered(120, "Деталь"));
    const auto layout = many.Generate();
    const int count = int(layout->pages.size());
    QVERIFY(count >= 2);
    const QString path = dir.filePath("many.pdf");
    QVERIFY(WritePdf(*layout, path));
    const QStringList pages = PdfPages(path);
    QCOMPARE(pages.size(), count);
    const QList<PdfWord> words = PdfWords(path);
    const QSizeF size = PrintableSize(layout->setup);
    const double left = 10 / 25.4 * 72, top = 10 / 25.4 * 72, pt = 72.0 / 96;
    for (int p = 0; p < count; ++p) {
      const QString number = QString("Сторінка %1 з %2").arg(p + 1).arg(count);
      QCOMPARE(layout->pages[p].number, number);
      QVERIFY2(Squeezed(pages[p]).endsWith(number), qPrintable(pages[p]));
      PdfWord numberWord;
      for (const PdfWord& w : words)
        if (w.page == p + 1 && w.text == "Сторінка") numberWord = w;
      double lowest = 0;  // of the other texts
      for (const PdfWord& w : words)
        if (w.page == p + 1 && std::abs(w.yMin - numberWord.yMin) > 1)
          lowest = std::max(lowest, w.yMax);
      // At the bottom right of the printable area, below every other text.
      QVERIFY(std::abs(FindWords(words, QString::number(count)).last().xMax -
                       (left + size.width() * pt)) < 2);
      QVERIFY(numberWord.yMax <= top + size.height() * pt + 0.5);
      QVERIFY(numberWord.yMin > lowest);
    }
    QVERIFY(OverlappingWords(words).isEmpty());
  }

  // The same layout on paper: heads on page 2, lines in order, no line lost.
  void pdfPages() {
    QTemporaryDir dir;
    ListReport r(Numbered(120, "Деталь"));
    const QString path = dir.filePath("list.pdf");
    QVERIFY(WritePdf(*r.Generate(), path));
    const QStringList pages = PdfPages(path);
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages[0].contains("Заголовок"));
    QVERIFY(!pages[1].contains("Заголовок"));
    QVERIFY(pages[1].contains("Номер"));
    QVERIFY(pages[1].indexOf("Номер") < pages[1].indexOf("Деталь"));
    const QString all = pages.join('\n');
    int at = 0;
    for (int i = 1; i <= 120; ++i) {
      const int next = all.indexOf(QRegularExpression(QString("Деталь %1\\b").arg(i)), at);
      QVERIFY2(next > at || (i == 1 && next >= 0), qPrintable(QString::number(i)));
      at = next;
    }
    QVERIFY(pages.last().contains("Підсумок"));
    // Positions are the report's units: the title at the top left margin.
    const QList<PdfWord> words = PdfWords(path);
    const QList<PdfWord> title = FindWords(words, "Заголовок");
    QCOMPARE(title.size(), 1);
    QVERIFY(std::abs(title[0].xMin - 10 * 72 / 25.4) < 2);
  }

  void cancelledPdfLeavesNoFile() {
    QTemporaryDir dir;
    ListReport r(Numbered(200));
    const QString path = dir.filePath("stopped.pdf");
    QVERIFY(!WritePdf(*r.Generate(), path, [](int done, int) { return done < 2; }));
    QVERIFY(!QFile::exists(path));
  }

  // A PDF that does not fit on the disk is said so; the file of that name
  // keeps what it held and nothing else is left.
  void pdfOnFullDiskSaysSo() {
    SmallDisk disk(32);
    if (!disk.mounted) QSKIP("no small file system can be mounted here (needs root)");
    const QString path = disk.file("list.pdf");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("the PDF of yesterday");
    }
    ListReport r(Numbered(400, "Деталь з довгою назвою, щоб сторінок було багато"));
    try {
      WritePdf(*r.Generate(), path);
      QFAIL("a PDF written to a full disk was reported as done");
    } catch (const FileError& e) {
      QVERIFY2(e.text().startsWith("На диску недостатньо місця"), qPrintable(e.text()));
    }
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the PDF of yesterday"));
    QCOMPARE(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.pdf"});
  }

  void pdfIntoMissingFolderFails() {
    ListReport r(Numbered(1));
    QVERIFY_THROWS_EXCEPTION(FileError, WritePdf(*r.Generate(), "/nonexistent/folder/a.pdf"));
  }

  void completeAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString nb(QChar(0x00A0));
    QTest::newRow("whole") << "12"
                           << "12,00";
    QTest::newRow("one decimal") << "12,5"
                                 << "12,50";
    QTest::newRow("two decimals") << "25,55"
                                  << "25,55";
    QTest::newRow("grouped") << "1" + nb + "234,56"
                             << "1" + nb + "234,56";
    QTest::newRow("grouped by a blank") << "1 234,5"
                                        << "1" + nb + "234,50";
    QTest::newRow("full stop") << "12.5"
                               << "12,50";
    QTest::newRow("three decimals") << "25,555"
                                    << "25,56";
    QTest::newRow("thousands ungrouped") << "1234567"
                                         << "1" + nb + "234" + nb + "567,00";
    QTest::newRow("negative") << "-5"
                              << "-5,00";
    QTest::newRow("zero") << "0"
                          << "0,00";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("text") << "договірна"
                          << "договірна";
    QTest::newRow("two commas") << "1,2,3"
                                << "1,2,3";
  }
  void completeAmount() {
    QFETCH(QString, text);
    QTEST(CompleteAmount(text), "shown");
  }

  void amountInWords_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("1") << 1.0 << "одна гривня 00 копійок";
    QTest::newRow("2") << 2.0 << "дві гривні 00 копійок";
    QTest::newRow("5") << 5.0 << "п’ять гривень 00 копійок";
    QTest::newRow("11") << 11.0 << "одинадцять гривень 00 копійок";
    QTest::newRow("12") << 12.0 << "дванадцять гривень 00 копійок";
    QTest::newRow("21,05") << 21.05 << "двадцять одна гривня 05 копійок";
    QTest::newRow("22,02") << 22.02 << "двадцять дві гривні 02 копійки";
    QTest::newRow("101") << 101.0 << "сто одна гривня 00 копійок";
    QTest::newRow("111,11") << 111.11 << "сто одинадцять гривень 11 копійок";
    QTest::newRow("1 000") << 1000.0 << "одна тисяча гривень 00 копійок";
    QTest::newRow("2 345,21") << 2345.21 << "дві тисячі триста сорок п’ять гривень 21 копійка";
    QTest::newRow("5 000") << 5000.0 << "п’ять тисяч гривень 00 копійок";
    QTest::newRow("11 000") << 11000.0 << "одинадцять тисяч гривень 00 копійок";
    QTest::newRow("1 000 000") << 1e6 << "один мільйон гривень 00 копійок";
    QTest::newRow("2 000 000") << 2e6 << "два мільйони гривень 00 копійок";
    QTest::newRow("0,01") << 0.01 << "нуль гривень 01 копійка";
    QTest::newRow("0") << 0.0 << "нуль гривень 00 копійок";
    QTest::newRow("large")
        << 987654321012.99
        << "дев’ятсот вісімдесят сім мільярдів шістсот п’ятдесят чотири мільйони триста "
           "двадцять одна тисяча дванадцять гривень 99 копійок";
    QTest::newRow("a trillion") << 1e12 << "один трильйон гривень 00 копійок";
    QTest::newRow("rounded kopecks") << 0.995 << "одна гривня 00 копійок";
    QTest::newRow("negative") << -3.5 << "мінус три гривні 50 копійок";
    QTest::newRow("too large") << 1e15 << "";
  }
  void amountInWords() {
    QFETCH(double, amount);
    QTEST(AmountInWords(amount), "words");
  }

  void amountInWordsSetting() {
    TestFolder folder;
    QVERIFY(AmountInWordsEnabled());
    WriteSetting("AmountInWords", "0");
    QVERIFY(!AmountInWordsEnabled());
    WriteSetting("AmountInWords", "1");
    QVERIFY(AmountInWordsEnabled());
  }
};

ORVELA_TEST_MAIN(ReportTest)
#include "test_report.moc"
