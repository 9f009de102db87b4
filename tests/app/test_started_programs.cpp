// Programs the program starts (the calculator, the desktop's viewer) get none
// of its blocked signals and none of its open files: a calculator left running must not keep the
// database file, and with it the engine's lock, after the program has ended.
#include <QDir>
#include <QFile>
#include <QTest>

#include "app/Database.h"
#include "app/Seams.h"
#include "app/Signals.h"
#include "tests/support/TestSupport.h"

class StartedProgramsTest : public QObject {
  Q_OBJECT
 private slots:
  void startedProgramHoldsNoDatabaseFile() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST");  // the file is open
    BlockTerminationSignals();                                // as the program's main does
    fake::Uninstall();                                        // the real starting of programs
    const QString listing = folder.file("fds.txt");
    QVERIFY(StartProgram(
        "/bin/sh", {"-c", "(grep SigBlk /proc/$$/status; ls -l /proc/$$/fd) > '" + listing + "'"}));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(listing).size() > 0, 10000);
    QTest::qWait(200);  // the listing is complete
    QFile f(listing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString fds = QString::fromUtf8(f.readAll());
    QVERIFY2(!fds.contains(t.path()), qPrintable(fds));
    // ... and it gets the termination signals back.
    QVERIFY2(fds.contains("SigBlk:\t0000000000000000"), qPrintable(fds));
    fake::Install();
  }

  // The desktop's opener ends saying it opened nothing (no program for the
  // document's kind): the caller hears of it; one that opened it is quiet.
  void openerFailureReachesTheCaller_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("no program for the kind") << 3;
    QTest::newRow("opened") << 0;
  }
  void openerFailureReachesTheCaller() {
    QFETCH(int, status);
    TestFolder folder;
    QFile opener(folder.file("xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QString("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n")
                     .arg(folder.file("asked"))
                     .arg(status)
                     .toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8() + ':' + path);
    fake::Uninstall();
    bool failed = false;
    QVERIFY(OpenDocument(folder.file("sheet.xlsx"), [&] { failed = true; }));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.file("asked")).size() > 0, 10000);
    QTest::qWait(300);  // its end is heard
    fake::Install();
    qputenv("PATH", path);
    QCOMPARE(failed, status != 0);
  }
};

ORVELA_TEST_MAIN(StartedProgramsTest)
#include "test_started_programs.moc"
