// The database driver: one link, one transaction, one statement object and one
// script runner, shared by every window. It knows the Firebird interface and
// nothing of settings or message boxes.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "app/Errors.h"

namespace Firebird {
class FbException;
class IMaster;
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

// A value bound to a parameter or read from a column: QString, double, QDate,
// qint64 (whole numbers), QByteArray (bytes as they are, character set
// OCTETS: for binary columns and blobs), or a null QVariant for SQL NULL.
using DbValue = QVariant;

// The exact decimal text of a scaled integer (value * 10^scale), without
// trailing zeros, as a column of that scale reads: 12345 and -2 give "123,45".
QString DecimalText(qint64 value, int scale);

class DbLink;

// Something that holds handles of a link and must drop them before it closes.
class DbLinkClient {
 public:
  virtual ~DbLinkClient() = default;
  virtual void LinkClosing() = 0;
};

// The connection. Its database name is "host:path" (through a Firebird server)
// or a plain file path (the embedded engine inside this process).
class DbLink {
 public:
  DbLink();
  ~DbLink();
  DbLink(const DbLink&) = delete;
  DbLink& operator=(const DbLink&) = delete;

  void SetDatabaseName(const QString& name) { databaseName_ = name; }
  const QString& DatabaseName() const { return databaseName_; }
  void SetLogin(const QString& user, const QString& password);
  const QString& User() const { return user_; }
  const QString& Password() const { return password_; }

  void Open();  // throws DatabaseError with the server's text
  void Close();
  bool Connected() const { return attachment_ != nullptr; }
  Firebird::IAttachment* Attachment() const;  // throws when closed
  // Asks the engine, from any thread, to stop the statement running on the
  // link (it then fails with the engine's cancel error). Nothing happens when
  // none runs or the link is closed.
  void CancelRunning();

  // Makes a new empty database (UTF8, dialect 3) and leaves the link open on it.
  void CreateDatabase();

  void AddClient(DbLinkClient* client) { clients_.push_back(client); }

 private:
  void Attach(bool create);
  std::vector<unsigned char> BuildDpb(bool create) const;

  QString databaseName_;
  QString user_;
  QString password_;
  Firebird::IAttachment* attachment_ = nullptr;
  std::vector<DbLinkClient*> clients_;
};

// What a transaction sees of the others' commits.
enum class Isolation {
  // Every statement sees what is committed when it runs (record versions).
  ReadCommitted,
  // The whole transaction sees what was committed when it started; a row
  // changed by another transaction since then cannot be changed (update
  // conflict).
  Snapshot,
};

// The one transaction: read committed, record versions, no wait, so a lock
// conflict fails at once instead of hanging the window. One user action may
// run it as a snapshot instead (see RunInTransaction).
class DbTransaction : public DbLinkClient {
 public:
  explicit DbTransaction(DbLink& link);
  ~DbTransaction() override;

  // Starts the transaction unless one is running (which keeps its isolation).
  void Start(Isolation isolation = Isolation::ReadCommitted);
  void Commit();
  void Rollback();  // never throws; an already dead transaction is just dropped
  bool Active() const { return handle_ != nullptr; }
  Firebird::ITransaction* Handle() const { return handle_; }

  // While held, statements neither start nor end the transaction on their own:
  // the holder (one user action of several statements) commits or rolls back.
  void SetHeld(bool held) { held_ = held; }
  bool Held() const { return held_; }

  void LinkClosing() override;

 private:
  DbLink& link_;
  Firebird::ITransaction* handle_ = nullptr;
  bool held_ = false;
};

// The statement object. Parameters are written ":Name" in the text; a name
// used several times is bound once. Position i is the i-th distinct name.
// Numbers are sent as the decimal they read as (1.2345 stays 1,2345). A text
// longer than the column it is compared with in a SELECT or DELETE finds
// nothing instead of failing; in any other statement it is refused with a
// message that names its limit. No text over 32,765 bytes is ever sent.
class DbQuery : public DbLinkClient {
 public:
  DbQuery(DbLink& link, DbTransaction& transaction);
  ~DbQuery() override;

  // Closes an open cursor. A read outside a held transaction ends its
  // transaction here, so no reading transaction stays open while the user works.
  void Close();
  void SetSql(const QString& sql);  // forgets the bound values
  // Drops every prepared statement (before definition statements change tables).
  void Unprepare();

  int ParamCount() const { return int(paramNames_.size()); }
  void SetParam(const QString& name, const DbValue& value);  // throws on an unknown name
  void SetParam(int position, const DbValue& value);
  // The field a parameter's value comes from, as the user knows it ("VIN-код"):
  // a text too long for its column is then reported by that name. Until the
  // next SetSql. A value from a row of a list or grid also names its row
  // (1 up; 0 for none): «поле «Найменування», рядок 5».
  void SetParamLabel(const QString& name, const QString& label, int row = 0);
  void SetParamLabel(int position, const QString& label, int row = 0);

  void Open();  // runs a SELECT and stands on its first row
  bool Active() const { return cursor_ != nullptr; }
  bool Eof() const { return eof_; }
  void Next();

  // Runs a statement that returns no rows (procedure call, DELETE, UPDATE...),
  // starting the transaction when none is active. Commits nothing.
  void ExecSql();

  int FieldCount() const { return int(fields_.size()); }
  QString FieldName(int index) const;
  int FieldIndex(const QString& name) const;  // -1 when absent
  // Text of a column of the current row: dates dd.MM.yyyy, numbers in general
  // format with a decimal comma, NULL as "". Throws for an unknown column.
  QString FieldText(const QString& name) const;
  QString FieldText(int index) const;
  DbValue FieldValue(const QString& name) const;
  DbValue FieldValue(int index) const;
  bool FieldIsNull(int index) const;
  // A text, binary or blob column's bytes as stored (a text's as UTF-8);
  // empty for null.
  QByteArray FieldBytes(int index) const;
  // A whole-number column's stored integer (unscaled), 0 for null: for
  // reading many rows without a value object per field.
  qint64 FieldInteger(int index) const;

  // Shorthands: close, set the text, bind by position, then open or execute.
  void Select(const QString& sql, const QList<DbValue>& values = {});
  void Exec(const QString& sql, const QList<DbValue>& values = {});
  // Exec with the values' fields (SetParamLabel) by position; "" for a value
  // the user did not type.
  void Exec(const QString& sql, const QList<DbValue>& values, const QStringList& labels,
            int row = 0);

  void LinkClosing() override;

 private:
  struct Field {
    QString name;
    unsigned type = 0;
    int scale = 0;
    int subType = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
  };
  struct Prepared;

  // One input message: its layout and its bytes.
  struct Input;

  Prepared& Prepare(const QString& fbSql);
  void Execute(bool select);
  // The steps of Execute.
  std::vector<QByteArray> ParameterTexts() const;
  std::pair<qsizetype, qsizetype> Overflow(const Prepared& p, unsigned i,
                                           const std::vector<QByteArray>& texts) const;
  Prepared& PrepareForSearch(Prepared& prepared, const std::vector<QByteArray>& texts);
  Input BuildInput(const std::vector<QByteArray>& texts) const;
  void OpenCursor(const Prepared& prepared, Input& input);
  void ExecuteOnce(const Prepared& prepared, Input& input);
  [[noreturn]] void ThrowNamingLongText(const DatabaseError& e, const Prepared& prepared,
                                        const std::vector<QByteArray>& texts) const;
  void FreeStatements();
  void EndRead();
  void FetchRow();
  const Field& FieldAt(int index) const;

  DbLink& link_;
  DbTransaction& transaction_;
  QString sql_;
  QString fbSql_;            // the text with every ":Name" turned into "?"
  QStringList paramNames_;   // distinct names, in order of first use
  QStringList paramLabels_;  // per name, the user's field or ""
  QList<int> paramRows_;     // per name, the field's row or 0
  QString LabelOf(int param) const;
  std::vector<int> occurrences_;  // per "?" the index into paramNames_
  std::vector<int> marks_;        // per "?" its place in fbSql_
  QList<DbValue> values_;
  QList<bool> bound_;

  std::vector<std::unique_ptr<Prepared>> cache_;  // recently used statements
  Firebird::IResultSet* cursor_ = nullptr;
  Firebird::IMessageMetadata* outMeta_ = nullptr;
  std::vector<Field> fields_;
  QHash<QString, int> fieldIndex_;
  std::vector<unsigned char> row_;
  bool eof_ = true;
};

// Runs a script: statements separated by ";" (or the terminator chosen with
// SET TERM), "--" and "/* */" comments, each statement committed as it runs.
class DbScript {
 public:
  explicit DbScript(DbLink& link) : link_(link) {}
  // Stops at the first failing statement and throws; earlier ones stay applied.
  // `progress` hears (statements run, statements in all) after each one.
  void Run(const QString& script, const std::function<void(int, int)>& progress = {});
  static QStringList SplitStatements(const QString& script);

 private:
  DbLink& link_;
};

// The shared objects, created once at start-up and kept until exit.
class DataModule {
 public:
  DataModule();
  ~DataModule();

  DbLink IBDatabase1;
  DbTransaction IBTransaction1;
  DbQuery IBQuery1;
  DbScript IBScript1;
};

// The program's data module; set by main (and by tests) for its lifetime.
DataModule& Db();
void SetDataModule(DataModule* module);

// True for a connection string that names a file on this machine without a host.
bool IsEmbeddedPath(const QString& connection);

// Opens a database file on the embedded engine in this process, as the tools,
// benchmarks and tests do (no server, so no password is needed).
void OpenEmbedded(DbLink& link, const QString& file);

// Stops the client library (and the embedded engine in this process) before exit.
void ShutdownDatabaseEngine();

// For the program's other users of the Firebird interface (the services):
// the client library's master interface, and the program's error for a call
// of the interface that failed.
Firebird::IMaster* FirebirdMaster();
DatabaseError EngineError(const Firebird::FbException& e);
