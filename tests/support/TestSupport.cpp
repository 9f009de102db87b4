/*
 * Sets up and tears down the test environment and checks database consistency. TestFolder points
 * the program folder and working folder at a temporary directory and installs the fakes, undoing
 * all of it in reverse on destruction. TestDatabase unpacks the template into a file, opens it on
 * its own data module and registers that module until it is destroyed. Rows reads a query into
 * text rows and closes it, which lets HeadsDifferFromLines run several queries on one DbQuery to
 * compare stored order head totals with totals recomputed from the lines.
 */
#include "tests/support/TestSupport.h"

#include "app/Archive.h"
#include "app/Seams.h"
#include "app/Settings.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// oldCurrent_ is taken in the initializer list, before setCurrent replaces the working folder.
TestFolder::TestFolder() : oldCurrent_(QDir::currentPath()) {
  SetProgramFolder(dir_.path());
  QDir::setCurrent(dir_.path());
  fake::Install();
}

// Undoes the constructor in reverse order; the program folder is reset to an empty string.
TestFolder::~TestFolder() {
  fake::Uninstall();
  QDir::setCurrent(oldCurrent_);
  SetProgramFolder(QString());
}

SmallDisk::SmallDisk(int kilobytes) {
  // mount needs root; otherwise mounted stays false and dir is an ordinary folder with no size
  // limit.
  if (::geteuid() != 0) return;
  // E.g. 64 kilobytes gives "size=64k".
  const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
  mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                    options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
  // A detached unmount succeeds even while files are still open; dir itself is removed only after
  // this body, once the tmpfs is gone.
  if (mounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
}

bool ServerGiven() {
  if (!qEnvironmentVariableIsEmpty("ORVELA_TEST_SERVER_DIR") &&
      !qEnvironmentVariableIsEmpty("ORVELA_TEST_DBPASSWORD"))
    return true;
  std::fprintf(stderr,
               "skipped: no Firebird server given (ORVELA_TEST_SERVER_DIR and "
               "ORVELA_TEST_DBPASSWORD; test.sh starts one)\n");
  return false;
}

QString TemplateArchive() {
  return QStringLiteral(ORVELA_TEMPLATE);
}

QString SourceFile(const QString& relative) {
  return QStringLiteral(ORVELA_SOURCE_DIR) + u'/' + relative;
}

TestDatabase::TestDatabase(const QString& folder, const QString& name)
    : path_(QDir(folder).filePath(name)), module_(std::make_unique<DataModule>()) {
  DecompressFile(TemplateArchive(), path_);
  OpenEmbedded(module_->IBDatabase1, path_);
  SetDataModule(module_.get());
}

TestDatabase::~TestDatabase() {
  // Unregistered before it is freed, so the program never holds a pointer to a deleted module.
  SetDataModule(nullptr);
  module_.reset();
}

QList<QStringList> Rows(DbQuery& q, const QString& sql, const QList<DbValue>& values) {
  q.Select(sql, values);
  QList<QStringList> rows;
  // An empty result gives an empty list; q is closed afterwards so the next Rows call can reuse
  // it.
  for (; !q.Eof(); q.Next()) {
    QStringList row;
    for (int i = 0; i < q.FieldCount(); ++i) row << q.FieldText(i);
    rows << row;
  }
  q.Close();
  return rows;
}

namespace {

// Both lists are copies, sorted so that row order from the database does not matter. When one
// sorted list is a prefix of the other, counts are reported instead, e.g. "ZAKAZHEAD: 3 heads, 2
// groups of lines".
QString FirstDifference(const QString& what, QList<QStringList> heads, QList<QStringList> lines) {
  std::sort(heads.begin(), heads.end());
  std::sort(lines.begin(), lines.end());
  if (heads == lines) return QString();
  for (qsizetype i = 0; i < std::min(heads.size(), lines.size()); ++i)
    if (heads[i] != lines[i])
      return QStringLiteral("%1: head %2, lines %3")
          .arg(what, heads[i].join(u'|'), lines[i].join(u'|'));
  return QStringLiteral("%1: %2 heads, %3 groups of lines")
      .arg(what)
      .arg(heads.size())
      .arg(lines.size());
}

}  // namespace

QString HeadsDifferFromLines(DbQuery& q) {
  const QString group =
      QStringLiteral("ZDATE, NUMZAKAZ, CLIENT, ZSOSTJANIE, OSOSTJANIE, EDOPLATI, DOLG");
  // Head LINES, PSUMMA and PSUMMAS are matched by count(*), by the sum (coalesced to 0 for groups
  // without prices) and by the count of non-null PSUMMA; values are compared as texts.
  QString d = FirstDifference(
      QStringLiteral("ZAKAZHEAD"),
      Rows(q, QStringLiteral("select %1, LINES, PSUMMA, PSUMMAS from ZAKAZHEAD").arg(group)),
      Rows(q, QStringLiteral("select %1, count(*), coalesce(sum(PSUMMA), 0), count(PSUMMA) from "
                             "ZAKAZLIST group by %1")
                  .arg(group)));
  if (!d.isEmpty()) return d;
  // The per-car heads are checked only when the plain heads agree, with ZAUTO added to the group.
  return FirstDifference(
      QStringLiteral("ZAKAZHEADAUTO"),
      Rows(
          q,
          QStringLiteral("select %1, ZAUTO, LINES, PSUMMA, PSUMMAS from ZAKAZHEADAUTO").arg(group)),
      Rows(q, QStringLiteral("select %1, ZAUTO, count(*), coalesce(sum(PSUMMA), 0), "
                             "count(PSUMMA) from ZAKAZLIST group by %1, ZAUTO")
                  .arg(group)));
}

void Execute(DataModule& db, const QString& sql, const QList<DbValue>& values) {
  db.IBQuery1.Exec(sql, values);
  // Each statement is committed at once, so DDL is in place before the next statement uses it.
  db.IBTransaction1.Commit();
}

void RefuseDeletes(DataModule& db, const QString& table) {
  db.IBQuery1.Unprepare();
  // The exception must exist before the trigger that raises it.
  Execute(db, "create exception DELETE_REFUSED 'Видалення заборонено'");
  Execute(db, QString("create trigger %1_KEEP for %1 before delete as begin exception "
                      "DELETE_REFUSED; end")
                  .arg(table));
}

QString ProcedureCall(const QString& procedure, int arguments, const QString& id) {
  // E.g. ("P", 2, "-1") gives "execute procedure P(-1,:Name_param1,:Name_param2)"; 0 arguments
  // gives "execute procedure P(-1)".
  QString sql = QString("execute procedure %1(%2").arg(procedure, id);
  for (int i = 1; i <= arguments; ++i) sql += QString(",:Name_param%1").arg(i);
  return sql + u')';
}
