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
// lock as an ordinary database again (its header otherwise sends every write
// to a difference file that the copy does not have). Used as the archive's
// filter on the first chunk of the file.
void ClearBackupState(char* data, qint64 size, qint64 offset);

// Writes a consistent archive of the link's database into `target`. With the
// embedded engine the link is closed while the file is read; with a server the
// database is put under the engine's backup lock instead, so that other
// workstations keep working. Whatever happens, the link is open again
// afterwards when it was open before. Throws OrvelaError on failure (`target`
// then stays as it was).
void ArchiveDatabase(DataModule& db, const QString& target, const Runner& run);

// Replaces the link's database with the one in `archive`: the archive is
// unpacked into a file beside the database and opened as a database first;
// refused while other connections exist; the current database is kept as
// SafetyArchive(now) (packed at zlib's fastest level); then the new file takes the old one's place
// (with its owner and mode) and the link is opened on it. On any failure the database is left as it
// was and the link open again. Returns the safety archive's name.
QString ReplaceDatabase(DataModule& db, const QString& archive, const QDateTime& now,
                        const Runner& run);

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
