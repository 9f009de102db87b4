// The program's use of the database link: where the database is and how to
// log in (the settings), a new database made from the template, the usual
// way of writing, one user action in one transaction, the upgrade scripts.
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "app/Access.h"
#include "app/Database.h"

// Process-wide login state.
extern Access AccessLevel;
extern bool LoggedIn;

// What opening the database has to ask or tell the user; the opening itself
// shows nothing, its caller does.
struct DatabaseOpening {
  // Asked (a warning, yes or no) before a new empty database is made while
  // files that an unfinished restore left lie beside the missing one: they may
  // hold the shop's data. True makes it; unset, nothing is made then.
  std::function<bool(const QString& question)> askToMake;
  // Set when a new empty database was made: the text that tells the user where.
  QString made;
};

// Opens the shared link on the setting Path and starts the transaction; sets
// AccessLevel to Access::Administrator. An embedded database file that does not exist yet is first
// made from backup.zip of the working folder (see DatabaseOpening); a server's
// path is never made here. Returns false with the error's text in *error when
// the link could not be opened (it then stays closed).
bool ConnectDatabase(QString* error, DatabaseOpening* opening = nullptr);
// The same without choosing the access level (the login window sets it).
bool OpenDatabase(QString* error, DatabaseOpening* opening = nullptr);

// One writing statement the usual way: its own transaction, committed at once.
// On failure the transaction is rolled back and false is returned with the
// error's text in *error (widgets/ShownWrite.h shows it instead).
bool ExecWrite(const QString& sql, const QList<DbValue>& values, QString* error);

// Several statements of one user action in one transaction: committed when the
// body returns, rolled back when it throws. On failure returns false with the
// error's text in *error; nothing of the body stays in the database. A
// snapshot lets every statement of the action see the same committed data.
bool RunInTransaction(const std::function<void(DbQuery&)>& body, QString* error,
                      Isolation isolation = Isolation::ReadCommitted);

// Runs the script file (relative to the working folder) on the shared link.
// False when the file is missing or a statement fails; nothing is shown.
bool RunScriptFile(const QString& fileName, const std::function<void(int, int)>& progress = {});
