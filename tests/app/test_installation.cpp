// An installed program (the package's layout: ../share/orvela beside its bin
// folder) finds its settings' and working folders and makes the working
// folder from the share folder once; a program in its build folder is left
// as it always was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/Installation.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

using namespace installation;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A package unpacked under `root`: usr/bin and usr/share/orvela with every
// file a working folder needs.
void Unpack(const QString& root) {
  QDir().mkpath(root + "/usr/bin");
  for (const QString& name : WorkingFiles())
    WriteFile(root + "/usr/share/orvela/" + name, "installed " + name.toUtf8());
}

}  // namespace

class InstallationTest : public QObject {
  Q_OBJECT
  QString programFolder_;

 private slots:
  void init() { programFolder_ = ProgramFolder(); }
  void cleanup() {
    SetProgramFolder(programFolder_);
    QDir::setCurrent(QDir::tempPath());
  }

  void folders_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("environment");  // name=value
    QTest::addColumn<QString>("config");           // under the temporary folder
    QTest::addColumn<QString>("working");
    QTest::newRow("read-only program folder")
        << false << QStringList{"HOME=/home"} << "/home/.config/orvela"
        << "/home/.local/share/orvela";
    QTest::newRow("writable program folder keeps config.ini beside it")
        << true << QStringList{"HOME=/home"} << "/root/usr/bin"
        << "/home/.local/share/orvela";
    QTest::newRow("ORVELA_HOME names the working folder")
        << false << QStringList{"HOME=/home", "ORVELA_HOME=/shop"} << "/home/.config/orvela"
        << "/shop";
    QTest::newRow("the XDG folders")
        << false << QStringList{"HOME=/home", "XDG_CONFIG_HOME=/cfg", "XDG_DATA_HOME=/data"}
        << "/cfg/orvela"
        << "/data/orvela";
  }
  void folders() {
    QFETCH(bool, writable);
    QFETCH(QStringList, environment);
    QFETCH(QString, config);
    QFETCH(QString, working);
    QTemporaryDir tmp;
    Unpack(tmp.path() + "/root");
    const auto env = [&](const char* name) {
      for (const QString& pair : environment)
        if (pair.section(u'=', 0, 0) == QLatin1String(name))
          return tmp.path() + pair.section(u'=', 1);
      return QString();
    };
    const std::optional<Layout> layout =
        InstalledLayout(tmp.path() + "/root/usr/bin", writable, env);
    QVERIFY(layout);
    QCOMPARE(layout->share, tmp.path() + "/root/usr/share/orvela");
    QCOMPARE(layout->config, tmp.path() + config);
    QCOMPARE(layout->working, tmp.path() + working);
  }

  // The build folder has no share folder: nothing changes.
  void buildFolderIsNotInstalled() {
    QTemporaryDir tmp;
    QVERIFY(!InstalledLayout(tmp.path(), true, [](const char*) { return QString("/home"); }));
  }

  // The first start makes the working folder and gives the settings the
  // database's path; a later start keeps what the shop changed.
  void firstStartMakesTheWorkingFolder() {
    QTemporaryDir tmp;
    Unpack(tmp.path() + "/root");
    const auto env = [&](const char* name) {
      return QByteArray(name) == "HOME" ? tmp.path() + "/home" : QString();
    };
    const Layout layout = *InstalledLayout(tmp.path() + "/root/usr/bin", false, env);
    PrepareInstalledRun(layout);
    for (const QString& name : WorkingFiles())
      QCOMPARE(ReadFile(layout.working + "/" + name), "installed " + name.toUtf8());
    QCOMPARE(QDir::currentPath(), layout.working);
    QCOMPARE(ProgramFolder(), layout.config);
    QCOMPARE(ReadProfileString(layout.config + "/config.ini", "Main", "Path"),
             layout.working + "/bd.fdb");
    QCOMPARE(ReadProfileString(layout.config + "/config.ini", "Main", "Security"), QString("0"));

    WriteFile(layout.working + "/backup.zip", "the shop's own template");
    QFile::remove(layout.working + "/SearchIndex.sql");
    WriteProfileString(layout.config + "/config.ini", "Main", "Path", "server:/shop/bd.fdb");
    PrepareInstalledRun(layout);
    QCOMPARE(ReadFile(layout.working + "/backup.zip"), QByteArray("the shop's own template"));
    QCOMPARE(ReadFile(layout.working + "/SearchIndex.sql"),
             QByteArray("installed SearchIndex.sql"));
    QCOMPARE(ReadProfileString(layout.config + "/config.ini", "Main", "Path"),
             QString("server:/shop/bd.fdb"));
  }

  // A working folder that cannot be made is reported, not worked around.
  void unmakeableFolderIsReported() {
    QTemporaryDir tmp;
    Unpack(tmp.path() + "/root");
    WriteFile(tmp.path() + "/file", "not a folder");
    Layout layout{tmp.path() + "/root/usr/share/orvela", tmp.path() + "/config",
                  tmp.path() + "/file/orvela"};
    QVERIFY_THROWS_EXCEPTION(FileError, PrepareInstalledRun(layout));
  }

  // The guide: the installed documentation folder when the package put it
  // there, otherwise guide/ beside the program, as the build lays it out.
  void guideFolder() {
    QTemporaryDir tmp;
    const QString bin = tmp.path() + "/usr/bin";
    QDir().mkpath(bin);
    QCOMPARE(GuideFolder(bin), bin + "/guide");
    QDir().mkpath(tmp.path() + "/usr/share/doc/orvela/guide");
    QCOMPARE(GuideFolder(bin), bin + "/guide");  // an empty folder is no guide
    WriteFile(tmp.path() + "/usr/share/doc/orvela/guide/index.html", "<html/>");
    QCOMPARE(GuideFolder(bin), tmp.path() + "/usr/share/doc/orvela/guide");
  }
};

ORVELA_TEST_MAIN(InstallationTest)
#include "test_installation.moc"
