#include "app/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/Archive.h"
#include "app/Settings.h"

Access AccessLevel = Access::None;
bool LoggedIn = false;

namespace {

// The template beside the database, unpacked into a file that does not exist
// yet. False (and nothing made) when there is no template. A database left
// beside the missing one by an interrupted restore may be the shop's data:
// then the user is asked first, and nothing is made without a yes.
bool MakeDatabaseFromTemplate(const QString& file, const DatabaseOpening* opening) {
  const QString templ = QDir::current().filePath(QStringLiteral("backup.zip"));
  if (!QFileInfo::exists(templ)) return false;
  QStringList leftovers;
  for (const QString& suffix : {QStringLiteral(".old"), QStringLiteral(".new")})
    if (QFileInfo::exists(file + suffix)) leftovers << QFileInfo(file + suffix).fileName();
  if (!leftovers.isEmpty()) {
    const QString shown = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    const QString question =
        QStringLiteral(
            "Файл бази даних не знайдено:\n%1\n\nПоруч лежить %2 — файл, що "
            "залишився від відновлення, яке не було завершено; у ньому можуть бути "
            "ваші дані.\n\nСтворити нову порожню базу даних? Файл %2 залишиться на "
            "місці.")
            .arg(shown, leftovers.join(QStringLiteral(", ")));
    if (!opening || !opening->askToMake || !opening->askToMake(question))
      throw FileError(QStringLiteral("Файл бази даних %1 не знайдено. Нову базу даних не створено.")
                          .arg(shown));
  }
  DecompressFile(templ, file);
  return true;
}

}  // namespace

bool ConnectDatabase(QString* error, DatabaseOpening* opening) {
  if (!OpenDatabase(error, opening)) return false;
  AccessLevel = Access::Administrator;
  return true;
}

bool OpenDatabase(QString* error, DatabaseOpening* opening) {
  DataModule& db = Db();
  const QString path = ReadSetting(QStringLiteral("Path"));
  bool made = false;
  try {
    db.IBDatabase1.Close();
    db.IBDatabase1.SetDatabaseName(path);
    db.IBDatabase1.SetLogin(DatabaseUser(), DatabasePassword());
    // Only a file of this machine: on a server a missing file is the server's error.
    if (IsEmbeddedPath(path) && !QFileInfo::exists(path))
      made = MakeDatabaseFromTemplate(path, opening);
    db.IBDatabase1.Open();
    db.IBTransaction1.Start();
  } catch (const OrvelaError& e) {
    db.IBDatabase1.Close();
    if (error) *error = e.text();
    return false;
  }
  if (made && opening)
    opening->made =
        QStringLiteral("Файл бази даних не знайдено, тому створено нову порожню базу даних:\n%1")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
  return true;
}

bool ExecWrite(const QString& sql, const QList<DbValue>& values, QString* error) {
  DataModule& db = Db();
  try {
    db.IBQuery1.Exec(sql, values);
    db.IBTransaction1.Commit();
    db.IBQuery1.Close();
  } catch (const OrvelaError& e) {
    db.IBQuery1.Close();
    db.IBTransaction1.Rollback();
    if (error) *error = e.text();
    return false;
  }
  return true;
}

bool RunInTransaction(const std::function<void(DbQuery&)>& body, QString* error,
                      Isolation isolation) {
  DataModule& db = Db();
  DbTransaction& tr = db.IBTransaction1;
  try {
    db.IBQuery1.Close();
    // A reading transaction left from before is finished first, so that the
    // action starts from what is committed now and owns its transaction alone.
    tr.Commit();
    tr.Start(isolation);
    tr.SetHeld(true);
    body(db.IBQuery1);
    db.IBQuery1.Close();
    tr.SetHeld(false);
    tr.Commit();
  } catch (const OrvelaError& e) {
    tr.SetHeld(false);
    db.IBQuery1.Close();
    tr.Rollback();
    if (error) *error = e.text();
    return false;
  }
  return true;
}

bool RunScriptFile(const QString& fileName, const std::function<void(int, int)>& progress) {
  QFile f(QDir::current().filePath(fileName));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray raw = f.readAll();
  if (raw.startsWith("\xEF\xBB\xBF")) raw.remove(0, 3);
  QString text = QString::fromUtf8(raw);
  try {
    DataModule& db = Db();
    // Prepared statements would hold the tables a script may alter.
    db.IBQuery1.Unprepare();
    db.IBTransaction1.Commit();
    db.IBScript1.Run(text, progress);
  } catch (const OrvelaError&) {
    return false;
  }
  return true;
}
