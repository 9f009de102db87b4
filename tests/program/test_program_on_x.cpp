// The real program on an X server of its own: the captions the window system
// receives for the main window and a message box, and a logout's SIGTERM
// while that box is open.
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "app/Archive.h"
#include "app/Database.h"
#include "tests/program/ProgramProcess.h"
#include "tests/support/TestSupport.h"

namespace {

const QString kMainCaption = QStringLiteral("Orvela v.1.0 (Оновлення 17.01.2025)");

// Xvfb on the first free display from :50 on, stopped with the test.
struct XServer {
  QProcess process;
  QString display;
  bool Start() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) return false;
    for (int n = 50; n < 100; ++n) {
      if (QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)) ||
          QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)))
        continue;
      process.start(xvfb,
                    {QString(":%1").arg(n), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
      if (!process.waitForStarted(5000)) return false;
      for (int i = 0; i < 100 && process.state() == QProcess::Running; ++i) {
        if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n))) {
          display = QString(":%1").arg(n);
          return true;
        }
        QTest::qWait(50);
      }
      process.waitForFinished(1000);
    }
    return false;
  }
  ~XServer() {
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(5000)) process.kill();
      process.waitForFinished(5000);
    }
  }
};

// The names of every window on the display, as the window system has them.
QStringList WindowNames(const QString& display) {
  QProcess info;
  info.start("xwininfo", {"-root", "-tree", "-display", display});
  if (!info.waitForFinished(10000)) return {};
  static const QRegularExpression name(QStringLiteral("^\\s+0x[0-9a-f]+ \"(.*)\": "),
                                       QRegularExpression::MultilineOption);
  QStringList names;
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  for (auto m = name.globalMatch(text); m.hasNext();) names << m.next().captured(1);
  return names;
}

// A working folder whose database holds one order due for issue today, so
// that start-up shows its "Інформація" box.
QString PrepareFolder(const QTemporaryDir& dir) {
  const QString folder = dir.filePath("shop");
  const QString program = CopyProgram(folder);
  const QString database = QDir(folder).filePath("bd.fdb");
  DecompressFile(TemplateArchive(), database);
  {
    DataModule db;
    OpenEmbedded(db.IBDatabase1, database);
    const QDate today = QDate::currentDate();
    Execute(db, ProcedureCall("PROCZAKAZLIST", 22),
            {"Клієнт", "Борг",  0.0, 10.0, "Грн.", today, today, "Прийняте", 0.0, qint64(1), "K1",
             "Фільтр", "Bosch", "",  1.0,  5.0,    10.0,  5.0,   10.0,       5.0, "Омега",   " "});
  }
  QFile config(QDir(folder).filePath("config.ini"));
  if (!config.open(QIODevice::WriteOnly)) return {};
  config.write(("[Main]\r\nPath=" + database +
                "\r\nSecurity=0\r\nClientsAuto=1\r\nComplekt=1\r\nSortClients=0\r\n")
                   .toUtf8());
  return program;
}

}  // namespace

class ProgramOnXTest : public QObject {
  Q_OBJECT
 private slots:
  void captionsAsGivenAndSigtermWhileABoxIsOpen() {
    XServer x;
    if (!x.Start()) QSKIP("no Xvfb on this machine");
    if (QStandardPaths::findExecutable("xwininfo").isEmpty()) QSKIP("no xwininfo");
    QTemporaryDir dir;
    const QString program = PrepareFolder(dir);
    QVERIFY(!program.isEmpty());

    Processes processes;
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", x.display);
    QProcess* running = processes.Start(program, env);
    QStringList names;
    for (int i = 0; i < 300 && !names.contains("Інформація"); ++i) {
      QTest::qWait(100);
      names = WindowNames(x.display);
    }
    QVERIFY2(names.contains("Інформація"), qPrintable(names.join(" | ")));
    QVERIFY2(names.contains(kMainCaption), qPrintable(names.join(" | ")));
    for (const QString& n : names) QVERIFY2(!n.endsWith("— Orvela"), qPrintable(n));

    // The session ends while the box waits for an answer: the program ends too.
    QCOMPARE(running->state(), QProcess::Running);
    running->terminate();
    QVERIFY2(running->waitForFinished(15000), "still running after SIGTERM");
    QCOMPARE(running->exitStatus(), QProcess::NormalExit);
    QCOMPARE(running->exitCode(), 0);
  }
};

ORVELA_TEST_MAIN(ProgramOnXTest)
#include "test_program_on_x.moc"
