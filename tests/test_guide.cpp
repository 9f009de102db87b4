// The user guide as it is shipped: every page is well-formed, every link and
// picture leads to a file of the guide (and an anchor to an element of its
// page), nothing reaches outside it, every page can be reached from the
// contents, and every picture is shown on some page.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The guide folder under the source directory given by the build.
const QString kGuide = QStringLiteral(ORVELA_SOURCE_DIR "/guide");

// What one page yields: links from href and src of any element, in document order; every id value;
// a parse error text, empty when the page read whole; and whether any script element appears.
struct Page {
  QStringList links;  // href and src as written
  QSet<QString> ids;
  QString error;
  bool script = false;
};

// Parsed as XML, so pages must be well-formed; HTML void elements left unclosed count as an error.
// Links and ids found before an error are kept.
Page Read(const QString& file) {
  Page page;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    page.error = QStringLiteral("cannot read");
    return page;
  }
  QXmlStreamReader xml(&f);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("script")) page.script = true;
    for (const QXmlStreamAttribute& a : xml.attributes()) {
      if (a.name() == QLatin1String("href") || a.name() == QLatin1String("src"))
        page.links << a.value().toString();
      if (a.name() == QLatin1String("id")) page.ids << a.value().toString();
    }
  }
  if (xml.hasError())
    page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
  return page;
}

// Only .html files directly in the guide folder, keyed by file name.
QHash<QString, Page> ReadGuide() {
  QHash<QString, Page> pages;
  for (const QString& name : QDir(kGuide).entryList({"*.html"}, QDir::Files))
    pages.insert(name, Read(kGuide + '/' + name));
  return pages;
}

// The guide-relative file a link names ("img/a.png"), or "" when it leaves the guide.
QString Target(const QString& link) {
  // The fragment is dropped first, so a pure "#top" yields an empty path and counts as leaving;
  // callers treat such links separately.
  const QString path = link.section('#', 0, 0);
  if (path.isEmpty()) return {};
  // cleanPath folds dot segments, e.g. "img/../a.html" becomes "a.html" and "img/../../x" becomes
  // "../x", which is rejected.
  const QString clean = QDir::cleanPath(path);
  if (clean.startsWith("../") || clean.startsWith('/')) return {};
  return clean;
}

}  // namespace

class GuideTest : public QObject {
  Q_OBJECT

 private slots:
  void linksResolve() {
    const QHash<QString, Page> pages = ReadGuide();
    QVERIFY(pages.contains("index.html"));
    QVERIFY(QFile::exists(kGuide + "/style.css"));
    for (auto p = pages.cbegin(); p != pages.cend(); ++p) {
      QVERIFY2(p->error.isEmpty(), qPrintable(p.key() + ": " + p->error));
      QVERIFY2(!p->script, qPrintable(p.key() + ": a script"));
      for (const QString& link : p->links) {
        const QString where = p.key() + ": " + link;
        // Any colon rules out schemes such as http: or mailto:, and a leading // rules out a host.
        QVERIFY2(!link.contains(':') && !link.startsWith("//"), qPrintable(where));
        // A pure anchor points into its own page.
        const QString file = link.startsWith('#') ? p.key() : Target(link);
        QVERIFY2(!file.isEmpty(), qPrintable(where + " leaves the guide"));
        QVERIFY2(QFileInfo(kGuide + '/' + file).isFile(), qPrintable(where + " is missing"));
        const QString anchor = link.section('#', 1);
        if (!anchor.isEmpty())
          QVERIFY2(pages.value(file).ids.contains(anchor), qPrintable(where + ": no such id"));
      }
    }
  }

  void everyPageReachedFromTheContents() {
    const QHash<QString, Page> pages = ReadGuide();
    // Breadth-first walk from index.html over .html links only; pure anchors and pictures add no
    // page, and each page is queued once.
    QSet<QString> reached{"index.html"};
    QStringList queue{"index.html"};
    while (!queue.isEmpty()) {
      const QString page = queue.takeFirst();
      for (const QString& link : pages.value(page).links) {
        const QString file = Target(link);
        if (file.endsWith(".html") && pages.contains(file) && !reached.contains(file)) {
          reached << file;
          queue << file;
        }
      }
    }
    for (const QString& page : pages.keys())
      QVERIFY2(reached.contains(page), qPrintable(page + " is not reached from index.html"));
  }

  void everyPictureShown() {
    const QHash<QString, Page> pages = ReadGuide();
    QSet<QString> shown;
    // Targets of all pages' links, pages and pictures alike; only the img/ entries are looked up
    // below.
    for (const Page& p : pages)
      for (const QString& link : p.links) shown << Target(link);
    const QStringList pictures = QDir(kGuide + "/img").entryList({"*.png"}, QDir::Files);
    // An empty or missing img folder fails rather than passing with nothing checked.
    QVERIFY(!pictures.isEmpty());
    for (const QString& picture : pictures)
      QVERIFY2(shown.contains("img/" + picture), qPrintable("img/" + picture + " is on no page"));
  }
};

// No widgets are created, so the guiless main is enough.
QTEST_GUILESS_MAIN(GuideTest)
#include "test_guide.moc"
