// The first-instance guard with the real program: the same file started twice,
// a copy in another folder, and a path that differs only in letter case.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/Archive.h"
#include "app/InstanceGuard.h"
#include "tests/program/ProgramProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The first instance is up once it listens on its socket.
bool WaitUntilListening(const QString& program) {
  const QString socket = GuardSocketPath(GuardName(program));
  for (int i = 0; i < 200; ++i) {
    if (QFileInfo::exists(socket)) return true;
    QTest::qWait(50);
  }
  return false;
}

}  // namespace

class InstanceGuardTest : public QObject {
  Q_OBJECT
 private slots:
  void guardName() {
    QCOMPARE(GuardName("C:\\Shop\\App.exe"), QString("Veltrix_FirstInstace_C:/SHOP/APP.EXE"));
    QCOMPARE(GuardName("/opt/Шоп/orvela"), QString("Veltrix_FirstInstace_/OPT/ШОП/ORVELA"));
  }

  void secondStartEndsWithOneAndCopiesRunSideBySide() {
    QTemporaryDir dir;
    const QString first = CopyProgram(dir.filePath("a"));
    const QString other = CopyProgram(dir.filePath("b"));
    const QString upper = CopyProgram(dir.filePath("a"), "ORVELA");
    QVERIFY(!first.isEmpty() && !other.isEmpty() && !upper.isEmpty());
    Processes processes;

    QProcess* running = processes.Start(first);
    QVERIFY(WaitUntilListening(first));
    QCOMPARE(running->state(), QProcess::Running);

    QProcess* second = processes.Start(first);
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 1);

    // The same path in other letter case names the same guard.
    QProcess* cased = processes.Start(upper);
    QVERIFY(cased->waitForFinished(20000));
    QCOMPARE(cased->exitCode(), 1);

    QProcess* beside = processes.Start(other);
    QVERIFY(WaitUntilListening(other));
    QCOMPARE(beside->state(), QProcess::Running);
    QCOMPARE(running->state(), QProcess::Running);

    // Once the first instance is gone (even killed), the file starts again.
    running->kill();
    QVERIFY(running->waitForFinished(10000));
    QProcess* again = processes.Start(first);
    QTest::qWait(1500);
    QCOMPARE(again->state(), QProcess::Running);
  }

  // A session's SIGTERM ends the program through its own exit path, also while
  // the database is open (the database client must not swallow the signal).
  void terminationSignalEndsTheProgram() {
    QTemporaryDir dir;
    const QString program = CopyProgram(dir.filePath("c"));
    // An existing database: a new one would be announced by a box first.
    DecompressFile(TemplateArchive(), dir.filePath("c/bd.fdb"));
    QFile config(dir.filePath("c/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(("[Main]\r\nPath=" + dir.filePath("c/bd.fdb") +
                  "\r\nSecurity=0\r\nClientsAuto=1\r\nComplekt=1\r\nSortClients=0\r\n")
                     .toUtf8());
    config.close();
    Processes processes;
    QProcess* running = processes.Start(program);
    QVERIFY(WaitUntilListening(program));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath("c/bd.fdb")), 10000);
    QTest::qWait(1500);  // connected, start-up done
    QCOMPARE(running->state(), QProcess::Running);
    running->terminate();
    QVERIFY(running->waitForFinished(10000));
    QCOMPARE(running->exitStatus(), QProcess::NormalExit);
    QCOMPARE(running->exitCode(), 0);
  }
};

ORVELA_TEST_MAIN(InstanceGuardTest)
#include "test_instance_guard.moc"
