// Fixtures shared by the tests: a private working folder, a fresh embedded
// database made from the template, and the fake seams.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Database.h"

// A temporary folder that is both the program folder (settings files) and the
// current working folder, with the fake seams installed; all undone on exit.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QString oldCurrent_;
};

// A fresh embedded database made from the template, opened on its own data
// module (registered as the program's while it lives).
class TestDatabase {
 public:
  explicit TestDatabase(const QString& folder, const QString& name = QStringLiteral("bd.fdb"));
  ~TestDatabase();
  DataModule& db() { return *module_; }
  QString path() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<DataModule> module_;
};

QString TemplateArchive();
QString SourceFile(const QString& relative);

// "execute procedure NAME(id,:Name_param1,...,:Name_paramN)", the program's form.
QString ProcedureCall(const QString& procedure, int arguments, const QString& id = "-1");

// Runs one query on `q` and returns its rows as texts, columns in select order.
QList<QStringList> Rows(DbQuery& q, const QString& sql, const QList<DbValue>& values = {});
// The order heads (ZAKAZHEAD, ZAKAZHEADAUTO) against the same groups counted
// from the order lines: "" when every group, line count and sum agrees,
// otherwise the first difference found.
QString HeadsDifferFromLines(DbQuery& q);

// A small file system of its own (tmpfs) for a disk that fills up; mounted
// only where this process may (as root), else `mounted` is false.
struct SmallDisk {
  QTemporaryDir dir;
  bool mounted = false;
  explicit SmallDisk(int kilobytes);
  ~SmallDisk();
  QString file(const QString& name) const { return dir.filePath(name); }
};

// Runs a statement in its own committed transaction on the given module.
void Execute(DataModule& db, const QString& sql, const QList<DbValue>& values = {});

// Every delete from `table` fails from now on, as a database that refuses it.
void RefuseDeletes(DataModule& db, const QString& table);

// The exit code of a test program that did not run (CTest's SKIP_RETURN_CODE):
// a skipped test is never counted as passed.
constexpr int kTestSkipped = 77;

// Whether this run was given a Firebird server for the tests that need one
// (test.sh starts it and names its folder and password). When not, a server
// test's main says so and ends with kTestSkipped.
bool ServerGiven();

// Test main: a widgets application, the test object, then the engine shut down.
#define ORVELA_TEST_MAIN(TestClass)       \
  int main(int argc, char** argv) {       \
    int rc = 0;                           \
    {                                     \
      QApplication app(argc, argv);       \
      TestClass tc;                       \
      rc = QTest::qExec(&tc, argc, argv); \
    }                                     \
    ShutdownDatabaseEngine();             \
    return rc;                            \
  }

// The same for a test that needs the Firebird server: skipped without one.
#define ORVELA_SERVER_TEST_MAIN(TestClass)   \
  int main(int argc, char** argv) {          \
    if (!ServerGiven()) return kTestSkipped; \
    int rc = 0;                              \
    {                                        \
      QApplication app(argc, argv);          \
      TestClass tc;                          \
      rc = QTest::qExec(&tc, argc, argv);    \
    }                                        \
    ShutdownDatabaseEngine();                \
    return rc;                               \
  }
