/*
 * Keeps the two settings of the daily archive, decides whether today's archive is still due, and
 * does the day's work. That work is the dated archive made through the database service on a login
 * of its own, then the pruning of older dated archives in the same folder, then an optional copy
 * into a second folder. MakeDailyArchive runs these steps in that order. A failed archive stops it
 * before the other steps, while a failed copy is caught and recorded in the outcome. The copy goes
 * through QSaveFile, so the target appears only when it is complete.
 */
#include "app/DailyArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "app/ArchiveRetention.h"
#include "app/Database.h"
#include "app/DbService.h"
#include "app/Errors.h"
#include "app/FileWrites.h"
#include "app/Settings.h"

namespace daily {

namespace {

// Messages are translated in the "DailyArchive" context.
QString Tr(const char* text) {
  return QCoreApplication::translate("DailyArchive", text);
}

// The copy moves 1 << 20 bytes (1 MiB) per read and write.
constexpr qint64 kChunk = 1 << 20;

}  // namespace

bool AutoArchiveOn() {
  // Any value but "0" counts as on, so a missing key or an empty value leaves the archive switched
  // on.
  return ReadSetting(QStringLiteral("AutoArchive")) != QLatin1String("0");
}

void SetAutoArchiveOn(bool on) {
  WriteSetting(QStringLiteral("AutoArchive"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString CopyFolder() {
  return ReadSetting(QStringLiteral("ArchiveCopyFolder"));
}

void SetCopyFolder(const QString& folder) {
  WriteSetting(QStringLiteral("ArchiveCopyFolder"), folder.trimmed());
}

bool ArchiveDue(DataModule& db, const QDate& today) {
  if (!AutoArchiveOn() || !db.IBDatabase1.Connected()) return false;
  // An empty local file name means the link's path names a server, so this computer does not
  // archive.
  if (dbservice::LocalDatabaseFile(db.IBDatabase1.DatabaseName()).isEmpty()) return false;
  return !QFileInfo::exists(dbservice::DatedArchive(today));
}

void CopyArchiveTo(const QString& archive, const QString& folder) {
  const QString shownFolder = QDir::toNativeSeparators(folder);
  if (!QFileInfo(folder).isDir())
    throw FileError(Tr("Теки %1 немає (або це не тека).").arg(shownFolder));
  const QString target = QDir(folder).filePath(QFileInfo(archive).fileName());
  QFile in(archive);
  if (!in.open(QIODevice::ReadOnly))
    throw FileError(Tr("Не вдалося прочитати %1: %2")
                        .arg(QDir::toNativeSeparators(archive), in.errorString()));
  const qint64 needed = in.size();
  QSaveFile out(target);
  const QString prefix = Tr("Не вдалося записати %1").arg(QDir::toNativeSeparators(target));
  if (!out.open(QIODevice::WriteOnly))
    throw FileError(WriteFailureText(target, out, errno, prefix, needed));
  QByteArray chunk;
  // read() returns an empty array both at the end of the file and on an error, so the loop stops
  // either way and the read error is checked after it.
  while (!(chunk = in.read(kChunk)).isEmpty())
    if (out.write(chunk) != chunk.size())
      throw FileError(WriteFailureText(target, out, errno, prefix, needed));
  if (in.error() != QFileDevice::NoError)
    throw FileError(Tr("Не вдалося прочитати %1: %2")
                        .arg(QDir::toNativeSeparators(archive), in.errorString()));
  // QSaveFile writes beside under a temporary name and renames over at commit.
  if (!out.commit()) throw FileError(WriteFailureText(target, out, errno, prefix, needed));
  SyncFolder(folder);
}

Outcome MakeDailyArchive(const QString& connection, const QString& user, const QString& password,
                         const QDate& today, const QString& copyFolder,
                         const ArchiveProgress& progress) {
  Outcome outcome;
  outcome.archive = dbservice::DatedArchive(today);
  dbservice::ArchiveAlongside(connection, user, password, outcome.archive, progress);
  // Pruning runs only after the archive was made. It works in the archive's own folder and counts
  // from today.
  outcome.removed =
      retention::PruneArchives(QFileInfo(outcome.archive).absolutePath(), today);
  const QString folder = copyFolder.trimmed();
  if (!folder.isEmpty()) {
    try {
      CopyArchiveTo(outcome.archive, folder);
      outcome.copy = QDir(folder).filePath(QFileInfo(outcome.archive).fileName());
    } catch (const OrvelaError& e) {
      outcome.copyError = e.text();
    }
  }
  return outcome;
}

}  // namespace daily
