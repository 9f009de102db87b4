// The first-instance guard with the real program: the same file started twice,
// a copy in another folder, and a path that differs only in letter case.
#include <sys/stat.h>
#include <unistd.h>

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

QByteArray ReadBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int Mode(const QString& path) {
  struct stat st {};
  return lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The session as one without a runtime folder of its own, its temporary folder
// a private one of the test's; all undone on exit.
class NoRuntimeFolder {
 public:
  NoRuntimeFolder()
      : runtime_(qgetenv("XDG_RUNTIME_DIR")),
        tmp_(qgetenv("TMPDIR")),
        hadRuntime_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
        hadTmp_(qEnvironmentVariableIsSet("TMPDIR")) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(dir_.path()));
  }
  ~NoRuntimeFolder() {
    if (hadRuntime_) qputenv("XDG_RUNTIME_DIR", runtime_);
    if (hadTmp_)
      qputenv("TMPDIR", tmp_);
    else
      qunsetenv("TMPDIR");
  }
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Where the guard keeps its folder in this temporary folder.
  QString Runtime() const { return file(QStringLiteral("orvela-runtime-%1").arg(getuid())); }

 private:
  QTemporaryDir dir_;
  QByteArray runtime_, tmp_;
  bool hadRuntime_, hadTmp_;
};

// Takes the guard in this process: "" when it was taken (and is let go
// again), otherwise the text of the refusal.
QString TakeGuard(const QString& program) {
  try {
    GuardFirstInstance(program);
  } catch (const eSharedResources& e) {
    return e.text();
  }
  ReleaseFirstInstanceGuard();
  return {};
}

}  // namespace

class InstanceGuardTest : public QObject {
  Q_OBJECT
 private slots:
  void guardName() {
    QCOMPARE(GuardName("C:\\Shop\\App.exe"), QString("Veltrix_FirstInstace_C:/SHOP/APP.EXE"));
    QCOMPARE(GuardName("/opt/Шоп/orvela"), QString("Veltrix_FirstInstace_/OPT/ШОП/ORVELA"));
  }

  // Without a runtime folder from the session the guard keeps its own in the
  // temporary folder, which every user shares. Whatever was put there in its
  // place (a link to another file or folder, a folder of another user's or one
  // open to all, a second name of another file), the guard refuses with a
  // word where, and writes nothing anywhere: the file that was pointed at
  // keeps its bytes and the folder its owner and mode.
  void plantedPlacesAreRefused_data() {
    QTest::addColumn<QString>("plant");
    QTest::newRow("guard file is a link to another file") << "file link";
    QTest::newRow("guard file is a second name of another file") << "hard link";
    QTest::newRow("runtime folder is a link to another folder") << "folder link";
    QTest::newRow("runtime folder of another user") << "other owner";
    QTest::newRow("runtime folder open to all") << "open folder";
  }
  void plantedPlacesAreRefused() {
    QFETCH(QString, plant);
    if (plant == "other owner" && geteuid() != 0) QSKIP("only root can give a folder away");
    NoRuntimeFolder session;
    const QString program = session.file("shop/orvela");
    const QString runtime = session.Runtime();
    const QString guard = GuardBlockFile(GuardName(program));
    QCOMPARE(QFileInfo(guard).absolutePath(), runtime);
    QDir(runtime).removeRecursively();  // only the plant is there when the guard looks
    const QString elsewhere = session.file("data");
    QVERIFY(QDir().mkpath(elsewhere));
    // The file the plant aims at: a database, say.
    const QString victim = plant == "folder link" ? elsewhere + "/" + QFileInfo(guard).fileName()
                                                  : elsewhere + "/bd.fdb";
    const QByteArray bytes = QByteArray("shop database ").repeated(100);
    {
      QFile f(victim);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const QByteArray runtimeName = QFile::encodeName(runtime);
    if (plant == "folder link") {
      QCOMPARE(symlink(QFile::encodeName(elsewhere).constData(), runtimeName.constData()), 0);
    } else {
      QCOMPARE(mkdir(runtimeName.constData(), 0700), 0);
      const QByteArray from = QFile::encodeName(victim), to = QFile::encodeName(guard);
      QCOMPARE(plant == "hard link" ? link(from.constData(), to.constData())
                                    : symlink(from.constData(), to.constData()),
               0);
      if (plant == "other owner") QCOMPARE(chown(runtimeName.constData(), 65534, 65534), 0);
      if (plant == "open folder") QCOMPARE(chmod(runtimeName.constData(), 0777), 0);
    }
    const int folderMode = Mode(runtime);

    const QString refusal = TakeGuard(program);
    QVERIFY2(refusal.startsWith("Ошибка создания tSharedMem(" + GuardName(program) + "):\r\n"),
             qPrintable(refusal));
    const bool folderPlant = plant.contains("folder") || plant == "other owner";
    QVERIFY2(refusal.contains(folderPlant ? runtime : guard), qPrintable(refusal));
    QVERIFY2(refusal.contains(folderPlant ? "Папка" : "Файл"), qPrintable(refusal));
    QCOMPARE(ReadBytes(victim), bytes);
    QCOMPARE(Mode(runtime), folderMode);
    if (plant == "other owner") QCOMPARE(QFileInfo(runtime).ownerId(), 65534u);
  }

  // The guard's own places: a folder only the user reaches and a file only
  // the user reads, holding the process id. A folder of the user's own that
  // others could only look into (as older versions made it) is closed to them.
  void ownPlacesArePrivate() {
    NoRuntimeFolder session;
    const QString program = session.file("shop/orvela");
    const mode_t mask = umask(0);
    const QString taken = TakeGuard(program);
    umask(mask);
    QVERIFY2(taken.isEmpty(), qPrintable(taken));
    const QString guard = GuardBlockFile(GuardName(program));
    QCOMPARE(Mode(session.Runtime()), 0700);
    QCOMPARE(Mode(guard), 0600);
    const quint32 pid = quint32(getpid());
    QCOMPARE(ReadBytes(guard), QByteArray(reinterpret_cast<const char*>(&pid), 4));

    QCOMPARE(chmod(QFile::encodeName(session.Runtime()).constData(), 0755), 0);
    QVERIFY(TakeGuard(program).isEmpty());
    QCOMPARE(Mode(session.Runtime()), 0700);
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
