// The archive the program makes by itself once a day: whether it is on, the
// second folder that receives a copy of it, whether today's is still to be
// made, and the day's work (the archive through the database service, the
// old dated archives thinned out, the copy). Plain functions; the program
// runs the work off the window's thread while the user goes on working.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "app/Archive.h"

class DataModule;

namespace daily {

// config.ini, section "Main": AutoArchive ("0" switches it off; on for a new
// installation, where the key is missing) and ArchiveCopyFolder (empty: no copy).
bool AutoArchiveOn();
void SetAutoArchiveOn(bool on);
QString CopyFolder();
void SetCopyFolder(const QString& folder);

// Whether the day's archive is still to be made on `today`: switched on, the
// link's database lies on this computer (a client workstation leaves it to the
// computer that holds the file), and Archive/dd.MM.yyyy.zip of the day is not
// there yet, whether the program or "Архівація" made it.
bool ArchiveDue(DataModule& db, const QDate& today);

// Copies `archive` into `folder` under its own name: written beside under a
// temporary name and renamed over a copy of the same name, so that the folder
// never holds half a copy. Throws FileError naming the folder or the file.
void CopyArchiveTo(const QString& archive, const QString& folder);

// What the day's work did.
struct Outcome {
  QString archive;     // the archive made
  QStringList removed; // older dated archives removed
  QString copy;        // the copy made in the second folder, "" when none
  QString copyError;   // why the copy failed, "" when it did not
};

// The day's work on a link of its own to the database at `connection` (the
// program's own link goes on serving the user meanwhile): the archive of
// `today` as "Архівація" writes it, the old archives thinned out, the copy
// into `copyFolder` (none when it is empty).
// Throws OrvelaError when the archive could not be made (then nothing else is
// done, and the day is still to do); a failed copy only fills copyError.
Outcome MakeDailyArchive(const QString& connection, const QString& user, const QString& password,
                         const QDate& today, const QString& copyFolder,
                         const ArchiveProgress& progress = {});

}  // namespace daily
