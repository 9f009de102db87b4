#include "tests/support/TestSupport.h"

#include "app/Archive.h"
#include "app/Seams.h"
#include "app/Settings.h"

TestFolder::TestFolder() : oldCurrent_(QDir::currentPath()) {
  SetProgramFolder(dir_.path());
  QDir::setCurrent(dir_.path());
  fake::Install();
}

TestFolder::~TestFolder() {
  fake::Uninstall();
  QDir::setCurrent(oldCurrent_);
  SetProgramFolder(QString());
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
  SetDataModule(nullptr);
  module_.reset();
}

QList<QStringList> Rows(DbQuery& q, const QString& sql, const QList<DbValue>& values) {
  q.Select(sql, values);
  QList<QStringList> rows;
  for (; !q.Eof(); q.Next()) {
    QStringList row;
    for (int i = 0; i < q.FieldCount(); ++i) row << q.FieldText(i);
    rows << row;
  }
  q.Close();
  return rows;
}

void Execute(DataModule& db, const QString& sql, const QList<DbValue>& values) {
  db.IBQuery1.Exec(sql, values);
  db.IBTransaction1.Commit();
}

QString ProcedureCall(const QString& procedure, int arguments, const QString& id) {
  QString sql = QString("execute procedure %1(%2").arg(procedure, id);
  for (int i = 1; i <= arguments; ++i) sql += QString(",:Name_param%1").arg(i);
  return sql + u')';
}
