// The layers stay one-way: app points at nothing of ours; widgets at app;
// lookup and reports at app and widgets; the subsystems at app, widgets,
// lookup and reports and never at each other; only program knows every
// window. Tests follow the folder they test.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The subsystem folders. Each may include app, widgets, lookup and reports but never another entry
// of this list, so a folder added here joins that layer and is barred from its siblings.
const QStringList kSubsystems = {"journal",   "orders",     "directories",
                                 "documents", "statistics", "service",
                                 "prices"};

// The folders a folder of the program may include from, itself aside.
QStringList Below(const QString& folder) {
  if (folder == "app") return {};
  // db sits on the same layer as widgets: it may reach app only.
  if (folder == "widgets" || folder == "db") return {"app"};
  if (folder == "lookup" || folder == "reports") return {"app", "widgets"};
  if (kSubsystems.contains(folder)) return {"app", "widgets", "lookup", "reports"};
  // Any folder not named above gets no lower layer, so only includes from its own folder pass the
  // last line of Allowed.
  return {};
}

// Whether a file in `from` (a top folder such as "orders", or "tests/orders")
// may include a header of the top folder `to`.
bool Allowed(const QString& from, const QString& to) {
  // Whole-program code and the bench may include from any folder.
  if (from == "program" || from == "bench" || from == "tests/program") return true;
  if (from.startsWith("tests/")) {
    if (to == "tests") return true;  // tests/support
    // Strips "tests/", so "tests/orders" becomes "orders". The result is empty only when `from` is
    // exactly "tests/".
    const QString tested = from.mid(6);
    // Test support, and tests not under a tested folder, may reach only the two lowest layers.
    if (tested == "support" || tested.isEmpty()) return to == "app" || to == "widgets";
    // A test may include what its tested folder may, plus that folder. For example "tests/lookup"
    // to "orders" gives Below("lookup") = {app, widgets}, which lacks "orders", so it is refused.
    return to == tested || Below(tested).contains(to);
  }
  // A folder may always include from itself. For example "orders" to "journal" is refused because
  // Below("orders") holds only app, widgets, lookup and reports.
  return to == from || Below(from).contains(to);
}

// One include found by the scan: `file` is the including file's path relative to the root, and
// `target` is the quoted include text.
struct Include {
  QString file;
  QString target;
};

// The includes of our own headers ("folder/Name.h") of every source file.
QList<Include> ProjectIncludes(const QString& root) {
  // Matches only quoted includes, so system headers in angle brackets are never collected. The
  // multiline option lets ^ match at each line start. The static object is built once for all
  // files.
  static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                          QRegularExpression::MultilineOption);
  QList<Include> out;
  QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = QDir(root).relativeFilePath(path);
    // Any relative path starting with "build" or "." is left out of the scan, which covers build
    // output and dot folders.
    if (relative.startsWith("build") || relative.startsWith(".")) continue;
    QFile f(path);
    // A file that cannot be opened is skipped without a failure.
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = include.globalMatch(text); m.hasNext();) {
      const QString target = m.next().captured(1);
      // Only targets with a slash count as headers of a project folder. A bare "Name.h" include is
      // never checked.
      if (target.contains(u'/')) out.append({relative, target});
    }
  }
  return out;
}

// "tests/orders/x.cpp" -> "tests/orders"; "orders/x.cpp" -> "orders".
QString FolderOf(const QString& file) {
  const QStringList parts = file.split(u'/');
  // A file at the root gets an empty folder. Allowed("", "app") then falls to its last line and is
  // refused, so such a file with a project include is reported.
  if (parts.size() < 2) return {};
  // A file directly in tests, such as this one, has only two parts and gets the folder "tests".
  if (parts[0] == "tests" && parts.size() > 2) return parts[0] + u'/' + parts[1];
  return parts[0];
}

}  // namespace

class LayeringTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row checks Allowed alone on folder names, without the disk, pinning the table of layers
  // case by case.
  void rule_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("app up to a window") << "app"
                                        << "journal" << false;
    QTest::newRow("app up to lookup") << "app"
                                      << "lookup" << false;
    QTest::newRow("app up to widgets") << "app"
                                       << "widgets" << false;
    QTest::newRow("widgets on app") << "widgets"
                                    << "app" << true;
    QTest::newRow("widgets up to lookup") << "widgets"
                                          << "lookup" << false;
    QTest::newRow("widgets up to a subsystem") << "widgets"
                                               << "service" << false;
    QTest::newRow("lookup on widgets") << "lookup"
                                       << "widgets" << true;
    QTest::newRow("reports on widgets") << "reports"
                                        << "widgets" << true;
    QTest::newRow("lookup on app") << "lookup"
                                   << "app" << true;
    QTest::newRow("lookup up to orders") << "lookup"
                                         << "orders" << false;
    QTest::newRow("reports up to documents") << "reports"
                                             << "documents" << false;
    QTest::newRow("orders on lookup") << "orders"
                                      << "lookup" << true;
    QTest::newRow("orders on reports") << "orders"
                                       << "reports" << true;
    QTest::newRow("orders on journal") << "orders"
                                       << "journal" << false;
    QTest::newRow("documents on orders") << "documents"
                                         << "orders" << false;
    QTest::newRow("journal on directories") << "journal"
                                            << "directories" << false;
    QTest::newRow("journal on service") << "journal"
                                        << "service" << false;
    QTest::newRow("service on journal") << "service"
                                        << "journal" << false;
    QTest::newRow("service on widgets") << "service"
                                        << "widgets" << true;
    QTest::newRow("service on reports") << "service"
                                        << "reports" << true;
    QTest::newRow("app up to service") << "app"
                                       << "service" << false;
    QTest::newRow("program on everything") << "program"
                                           << "statistics" << true;
    QTest::newRow("test of orders on orders") << "tests/orders"
                                              << "orders" << true;
    QTest::newRow("test of orders on journal") << "tests/orders"
                                               << "journal" << false;
    QTest::newRow("test of lookup on orders") << "tests/lookup"
                                              << "orders" << false;
    QTest::newRow("test of service on service") << "tests/service"
                                                << "service" << true;
    QTest::newRow("test of journal on service") << "tests/journal"
                                                << "service" << false;
    QTest::newRow("test of app on widgets") << "tests/app"
                                            << "widgets" << false;
    QTest::newRow("test of widgets on widgets") << "tests/widgets"
                                                << "widgets" << true;
    QTest::newRow("test support on widgets") << "tests/support"
                                             << "widgets" << true;
    QTest::newRow("whole-program test") << "tests/program"
                                        << "journal" << true;
  }
  void rule() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTEST(Allowed(from, to), "allowed");
  }

  void sourcesKeepTheLayers() {
    // ORVELA_SOURCE_DIR must be defined at compile time as the source root string.
    const QList<Include> includes = ProjectIncludes(QStringLiteral(ORVELA_SOURCE_DIR));
    // Guards against a wrong root, where an empty scan would pass with nothing to check.
    QVERIFY(includes.size() > 50);  // the scan found the sources
    QStringList wrong;
    for (const Include& inc : includes) {
      const QString from = FolderOf(inc.file);
      // The top folder of the target, for example "widgets/Controls.h" gives "widgets".
      const QString to = inc.target.section(u'/', 0, 0);
      if (!Allowed(from, to)) wrong << inc.file + " -> " + inc.target;
    }
    // Every offending include is gathered before failing, so one run lists them all.
    if (!wrong.isEmpty()) QFAIL(qPrintable("includes against the layers:\n" + wrong.join('\n')));
  }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "test_layering.moc"
