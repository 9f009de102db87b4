// The database file's archives: making a consistent archive of the live
// database, and replacing the database from an archive without ever losing the
// one it replaces. Plain functions over the shared link; the long file work is
// handed to a runner (the windows run it off their thread with a progress bar).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/Archive.h"
#include "app/Errors.h"

class DataModule;

namespace dbservice {

// Runs one long step (its text for the progress bar, its work) and returns
// when it is over, passing on what the work threw. The work is told how far
// it got through the progress it is given.
using Runner = std::function<void(const QString& text,
                                  const std::function<void(const ArchiveProgress&)>& work)>;

// Runs the work here and now, without showing anything (tests, tools).
void RunDirectly(const QString& text, const std::function<void(const ArchiveProgress&)>& work);

// The database file of a connection string when it lies on this computer: the
// path itself for the embedded engine, the path after "host:" for a server on
// this computer (localhost, 127.0.0.1, ::1 or this computer's name). "" for a
// file on another computer.
QString LocalDatabaseFile(const QString& connection);

// "Archive/" + the day as dd.MM.yyyy + ".zip" in the working folder.
QString DatedArchive(const QDate& day);
// The archive kept of the database a restore or a new database replaces:
// "Archive/" + dd.MM.yyyy + " " + HH.mm.ss + " (перед заміною).zip".
QString SafetyArchive(const QDateTime& when);

// Connections to the link's database other than its own (the engine's
// monitoring tables; its own service connections not counted).
int OtherAttachments(DataModule& db);

// Marks a copy of a database file that was taken under the engine's backup
// lock, or while the database was shut down, as an ordinary online database
// again (its header otherwise sends every write to a difference file that the
// copy does not have, or refuses every connection). Used as the archive's
// filter on the first chunk of the file.
void ClearCopyState(char* data, qint64 size, qint64 offset);

// Writes a consistent archive of the link's database into `target`. With the
// embedded engine the link is closed while the file is read; with a server the
// database is put under the engine's backup lock instead, so that other
// workstations keep working. The lock is marked beside the database while it
// lasts and ended on every way out; a lock that an interrupted archive left is
// ended first. Whatever happens, the link is open again afterwards when it was
// open before. Throws OrvelaError on failure (`target` then stays as it was).
void ArchiveDatabase(DataModule& db, const QString& target, const Runner& run);

// The same archive on a link of its own to the database at `connection`, for
// an archive made while the program's own link goes on serving its user: the
// database is put under the engine's backup lock whatever the engine (the
// embedded one included), and the link's work all runs on the calling thread.
// Throws OrvelaError on failure (`target` then stays as it was); a progress
// that answers false cancels (CancelledError).
void ArchiveAlongside(const QString& connection, const QString& user, const QString& password,
                      const QString& target, const ArchiveProgress& progress = {});

// The backup lock that an archive of this program began and could not end
// (it was killed on the way): ended now, through the link. True when a lock
// was ended, for the caller to say so.
bool EndLeftBackup(DataModule& db);

// The unpacked archive holds a database whose pages, records or indexes are
// damaged; `report` is the engine's account of it.
class DamagedDatabaseError : public OrvelaError {
 public:
  explicit DamagedDatabaseError(QStringList report);
  const QStringList& report() const { return report_; }

 private:
  QStringList report_;
};

// Replaces the link's database with the one in `archive`:
// 1. the archive is unpacked into a file beside the database (a file left
//    there by an interrupted restore goes first), opened as a database and
//    validated page by page: a damaged one is refused with
//    DamagedDatabaseError unless `acceptDamaged`;
// 2. with a server the database is shut down there for the rest of the work
//    (refused while other connections exist; marked beside the database so
//    that an interrupted restore is put right at the next start), and the
//    current database is kept as SafetyArchive(now), packed at zlib's fastest
//    level from the file at rest;
// 3. the new file, with the old one's owner and mode, takes the database's
//    name in one rename, synced, so the name always holds a whole database;
// 4. the link is opened on it.
// On any failure the database is left as it was, online, and the link open
// again. Returns the safety archive's name.
QString ReplaceDatabase(DataModule& db, const QString& archive, const QDateTime& now,
                        const Runner& run, bool acceptDamaged = false);

// A database on this computer that an interrupted restore left shut down on
// its server: brought online. True when it was, for the caller to say so.
bool BringLeftShutdownOnline(const QString& connection, const QString& user,
                             const QString& password);

// The settings that mark the one-time upgrade scripts as done; a replaced
// database has to run them again.
void ClearUpgradeMarks();

// The archives of the folder "Archive": the files whose name ends in ".zip"
// (lower-case), oldest day first; a name that does not start with a date
// comes last.
QStringList ListArchives(const QString& folder);
// What the restore list shows for an archive: the date of a plain dated
// archive, otherwise the whole name without ".zip".
QString ArchiveCaption(const QString& fileName);

}  // namespace dbservice
