// The database engine's services that work on a whole database: shutting it
// down for the time its file is replaced, bringing it online again, and
// validating a file page by page. A connection string with a host goes to that
// Firebird server's service manager (its login needed); a plain path to the
// embedded engine in this process.
#pragma once

#include <QString>
#include <QStringList>

namespace dbadmin {

struct ServerLogin {
  QString user;
  QString password;
};

// Shuts the database down completely: the server refuses every new
// connection and lets go of the file. Succeeds only when no connection is
// left; while others are connected it throws DatabaseError at once and the
// database stays online (nobody is thrown out).
void ShutDown(const QString& connection, const ServerLogin& login);

// Brings a shut-down database back online (nothing happens to one that is
// online). Throws DatabaseError.
void BringOnline(const QString& connection, const ServerLogin& login);

// Reads every page, record and index of a database file that nobody has open,
// through the embedded engine. Returns the engine's report of what it found
// wrong: empty for a sound database. Throws DatabaseError when the file cannot
// be validated at all (not a database, no access).
QStringList Validate(const QString& file);

}  // namespace dbadmin
