#include "app/DbService.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "app/Database.h"
#include "app/Errors.h"
#include "app/FaultPoints.h"
#include "app/FileWrites.h"
#include "app/Formats.h"
#include "app/ServiceManager.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/WorkMarks.h"

namespace dbservice {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("DbService", text);
}

// The host part and the file part of "host:path" or "host/port:path".
bool SplitServerPath(const QString& connection, QString* host, QString* file) {
  const int colon = connection.indexOf(u':');
  if (colon <= 0) return false;
  QString h = connection.left(colon);
  const int slash = h.indexOf(u'/');
  if (slash >= 0) h = h.left(slash);
  *host = h.trimmed();
  *file = connection.mid(colon + 1);
  return true;
}

bool IsThisComputer(const QString& host) {
  static const QStringList local{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("::1"), QStringLiteral("[::1]")};
  if (local.contains(host, Qt::CaseInsensitive)) return true;
  const QString name = LocalComputerName();
  if (!name.isEmpty() && host.compare(name, Qt::CaseInsensitive) == 0) return true;
  return host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

QString DatabaseFileOrThrow(const QString& connection) {
  const QString file = LocalDatabaseFile(connection);
  if (file.isEmpty())
    throw OrvelaError(
        Tr("База даних %1 зберігається на іншому комп'ютері.\n"
           "Архівувати та відновлювати її можна лише на тому комп'ютері, де лежить її файл.")
            .arg(connection.isEmpty() ? Tr("(шлях не задано)") : connection));
  return file;
}

// A definition statement (the backup lock) in a transaction of its own.
void ExecDefinition(DataModule& db, const QString& sql) {
  db.IBQuery1.Close();
  db.IBTransaction1.Commit();
  try {
    db.IBQuery1.Exec(sql);
    db.IBQuery1.Close();
    db.IBTransaction1.Commit();
  } catch (...) {
    db.IBQuery1.Close();
    db.IBTransaction1.Rollback();
    throw;
  }
}

// Opens the link again after the file work; an error here must not hide the
// error that ended the work, so it is only passed on when asked.
void Reopen(DataModule& db, bool quietly) {
  try {
    db.IBDatabase1.Open();
  } catch (const OrvelaError&) {
    if (!quietly) throw;
  }
}

// The database in `file` opens and is one of this program's.
void CheckDatabaseFile(const QString& file) {
  DataModule check;
  try {
    OpenEmbedded(check.IBDatabase1, file);
    check.IBQuery1.Select(
        QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'ZAKAZLIST'"));
    const bool ours = !check.IBQuery1.Eof() && check.IBQuery1.FieldValue(0).toInt() == 1;
    check.IBQuery1.Close();
    check.IBTransaction1.Commit();
    check.IBDatabase1.Close();
    if (!ours) throw OrvelaError(Tr("в архіві немає таблиць програми"));
  } catch (const OrvelaError& e) {
    check.IBDatabase1.Close();
    throw OrvelaError(Tr("Архів не містить придатної бази даних:\n%1").arg(e.text()));
  }
}

// The new file gets the owner and the mode of the file it replaces, so that a
// server running as its own user can open it as it opened the old one.
void CopyOwnerAndMode(const QString& from, const QString& to) {
  struct stat st {};
  const QByteArray fromName = QFile::encodeName(from), toName = QFile::encodeName(to);
  if (::stat(fromName.constData(), &st) != 0) return;
  if (::chown(toName.constData(), st.st_uid, st.st_gid) != 0) {
    // Not allowed to give the file away: the group at least, when we may.
    [[maybe_unused]] const int ignored = ::chown(toName.constData(), uid_t(-1), st.st_gid);
  }
  ::chmod(toName.constData(), st.st_mode & 07777);
}

void Rename(const QString& from, const QString& to) {
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    throw FileError(Tr("Не вдалося перейменувати %1 на %2: %3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                             QString::fromLocal8Bit(strerror(errno))));
}

// Whether the database is under the engine's backup lock (anyone's).
bool InBackupMode(DataModule& db) {
  DbQuery& q = db.IBQuery1;
  q.Select(QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE"));
  const bool stalled = !q.Eof() && q.FieldValue(0).toInt() != 0;
  q.Close();
  return stalled;
}

// The same when the answer matters only for tidying up: an error counts as
// "locked", so that a mark is never dropped on a guess.
bool InBackupModeQuietly(DataModule& db) {
  try {
    return InBackupMode(db);
  } catch (const OrvelaError&) {
    return true;
  }
}

void RefuseWhileShared(DataModule& db) {
  const int others = OtherAttachments(db);
  if (others > 0)
    throw OrvelaError(Tr("З базою даних зараз працюють інші підключення: %1.\n"
                         "Закрийте програму на всіх інших ПК і повторіть.")
                          .arg(others));
}

dbadmin::ServerLogin Login(DataModule& db) {
  return {db.IBDatabase1.User(), db.IBDatabase1.Password()};
}

// The size a database unpacked from `archive` takes: its stored length, which
// holds only the low 32 bits, so at least the archive's own size beyond that.
qint64 UnpackedSize(const QString& archive) {
  QFile in(archive);
  unsigned char header[4] = {};
  if (!in.open(QIODevice::ReadOnly) || in.read(reinterpret_cast<char*>(header), 4) != 4) return 0;
  const quint32 length = quint32(header[0]) | quint32(header[1]) << 8 | quint32(header[2]) << 16 |
                         quint32(header[3]) << 24;
  return std::max<qint64>(length, in.size());
}

bool HasRoomFor(const QString& file, qint64 bytes) {
  const QStorageInfo storage(QFileInfo(file).absolutePath());
  return !storage.isValid() || storage.bytesAvailable() >= bytes;
}

// A second name for a file (a hard link): the file lives on under it when its
// first name is given to another.
void Link(const QString& from, const QString& to) {
  if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    throw FileError(Tr("Не вдалося створити посилання %1 на %2: %3")
                        .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from),
                             QString::fromLocal8Bit(strerror(errno))));
}

bool SameFile(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

const QRegularExpression& DatePrefix() {
  static const QRegularExpression re(QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d{4})"));
  return re;
}

QDate LeadingDate(const QString& name) {
  const auto m = DatePrefix().match(name);
  if (!m.hasMatch()) return {};
  return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

// A server may serve other workstations meanwhile, and the program's own link
// may go on serving its user: under the backup lock the engine writes every
// change into a difference file and leaves the database file as it was at the
// lock, so the copy is consistent; the lock's mark in the copy's header is
// cleared as it is packed. `db` is open.
void ArchiveUnderLock(DataModule& db, const QString& file, const QString& target,
                      const Runner& run) {
  const QString text = Tr("Архівація бази даних...");
  // A lock that an interrupted archive of this program left is ended first.
  EndLeftBackup(db);
  if (InBackupMode(db))
    throw OrvelaError(
        Tr("База даних уже перебуває в режимі резервного копіювання: її зараз архівує інша "
           "програма або інший користувач.\nДочекайтеся завершення і повторіть архівацію."));
  // The mark is made before the lock and goes only once the lock has ended,
  // so that a lock this program began is never left unmarked.
  WorkMark mark(file, WorkKind::Backup);
  try {
    ExecDefinition(db, QStringLiteral("alter database begin backup"));
  } catch (...) {
    if (!InBackupModeQuietly(db)) mark.Release();
    throw;
  }
  try {
    faults::Reach("archive:locked");
    run(text, [&](const ArchiveProgress& p) { CompressFile(file, target, p, ClearCopyState); });
  } catch (...) {
    try {
      ExecDefinition(db, QStringLiteral("alter database end backup"));
      mark.Release();
    } catch (const OrvelaError&) {
      // The mark stays: the next archive or start ends the lock.
    }
    throw;
  }
  ExecDefinition(db, QStringLiteral("alter database end backup"));
  mark.Release();
}

}  // namespace

void RunDirectly(const QString&, const std::function<void(const ArchiveProgress&)>& work) {
  work(ArchiveProgress());
}

QString LocalDatabaseFile(const QString& connection) {
  if (connection.isEmpty()) return {};
  if (IsEmbeddedPath(connection)) return QFileInfo(connection).absoluteFilePath();
  QString host, file;
  if (connection.contains(QStringLiteral("://")) || !SplitServerPath(connection, &host, &file))
    return {};
  return IsThisComputer(host) ? file : QString();
}

QString DatedArchive(const QDate& day) {
  return QDir::current().filePath(QStringLiteral("Archive/") + FormatDate(day) +
                                  QStringLiteral(".zip"));
}

QString SafetyArchive(const QDateTime& when) {
  return QDir::current().filePath(QStringLiteral("Archive/") + FormatDate(when.date()) + u' ' +
                                  when.time().toString(QStringLiteral("HH.mm.ss")) +
                                  QStringLiteral(" (перед заміною).zip"));
}

int OtherAttachments(DataModule& db) {
  DbQuery& q = db.IBQuery1;
  // The engine's own helpers (garbage collector, cache writer) are system
  // attachments; every other row is a connection of someone.
  q.Select(
      QStringLiteral("select count(*) from MON$ATTACHMENTS "
                     "where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                     "and coalesce(MON$SYSTEM_FLAG, 0) = 0"));
  const int count = q.Eof() ? 0 : q.FieldValue(0).toInt();
  q.Close();
  return count;
}

void ClearCopyState(char* data, qint64 size, qint64 offset) {
  // The header page's flags (a 16-bit word at byte 42 of the file): the two
  // bits of the backup state and the bits of a shutdown go back to "normal"
  // and "online", as the engine's own fix-up of such a copy does.
  constexpr qint64 kFlags = 42;
  constexpr quint16 kBackupMask = 0x0C00;
  constexpr quint16 kShutdownMask = 0x1080;
  if (offset > kFlags || offset + size < kFlags + 2) return;
  auto* p = reinterpret_cast<unsigned char*>(data + (kFlags - offset));
  quint16 flags = quint16(p[0] | p[1] << 8);
  flags &= quint16(~(kBackupMask | kShutdownMask));
  p[0] = char(flags & 0xFF);
  p[1] = char(flags >> 8);
}

bool EndLeftBackup(DataModule& db) {
  const QString file = LocalDatabaseFile(db.IBDatabase1.DatabaseName());
  if (file.isEmpty() || StateOfWorkMark(file, WorkKind::Backup) != MarkState::Left) return false;
  if (!db.IBDatabase1.Connected()) db.IBDatabase1.Open();
  const bool stalled = InBackupMode(db);
  if (stalled) ExecDefinition(db, QStringLiteral("alter database end backup"));
  RemoveWorkMark(file, WorkKind::Backup);
  return stalled;
}

void ArchiveDatabase(DataModule& db, const QString& target, const Runner& run) {
  const QString connection = db.IBDatabase1.DatabaseName();
  const QString file = DatabaseFileOrThrow(connection);
  QDir().mkpath(QFileInfo(target).absolutePath());
  const QString text = Tr("Архівація бази даних...");

  if (IsEmbeddedPath(connection)) {
    // Only this program opens an embedded database: closing the link leaves
    // the file at rest while it is read.
    const bool wasOpen = db.IBDatabase1.Connected();
    db.IBQuery1.Close();
    db.IBDatabase1.Close();
    try {
      run(text, [&](const ArchiveProgress& p) { CompressFile(file, target, p); });
    } catch (...) {
      if (wasOpen) Reopen(db, true);
      throw;
    }
    if (wasOpen) Reopen(db, false);
    return;
  }

  if (!db.IBDatabase1.Connected()) db.IBDatabase1.Open();
  ArchiveUnderLock(db, file, target, run);
}

void ArchiveAlongside(const QString& connection, const QString& user, const QString& password,
                      const QString& target, const ArchiveProgress& progress) {
  const QString file = DatabaseFileOrThrow(connection);
  QDir().mkpath(QFileInfo(target).absolutePath());
  DataModule own;
  own.IBDatabase1.SetDatabaseName(connection);
  own.IBDatabase1.SetLogin(user, password);
  own.IBDatabase1.Open();
  ArchiveUnderLock(own, file, target,
                   [&progress](const QString&, const std::function<void(const ArchiveProgress&)>& work) {
                     work(progress);
                   });
  own.IBDatabase1.Close();
}

namespace {

// One replacement of the link's database by an unpacked archive, step by
// step; every step either succeeds or leaves the database as it was, online,
// with the link open again when it was.
class Replacement {
 public:
  explicit Replacement(DataModule& db)
      : db_(db),
        connection_(db.IBDatabase1.DatabaseName()),
        file_(DatabaseFileOrThrow(connection_)),
        fresh_(file_ + QStringLiteral(".new")),
        old_(file_ + QStringLiteral(".old")),
        server_(!IsEmbeddedPath(connection_)),
        wasOpen_(db.IBDatabase1.Connected()) {}

  // The archive into a new file beside the database, checked as a database
  // and validated page by page. Nothing of the database is touched before
  // this has succeeded. A new file left by an interrupted restore goes first:
  // it was never put in place.
  void Unpack(const QString& archive, const Runner& run, bool acceptDamaged) {
    QFile::remove(fresh_);
    try {
      const qint64 needed = UnpackedSize(archive);
      if (!HasRoomFor(fresh_, needed)) throw FileError(DiskFullText(fresh_, needed));
      run(Tr("Розпакування архіву..."),
          [&](const ArchiveProgress& p) { DecompressFile(archive, fresh_, p); });
      CheckDatabaseFile(fresh_);
      run(Tr("Перевірка бази даних з архіву..."), [&](const ArchiveProgress& p) {
        // The engine reads the whole file without telling how far it got;
        // a cancel counts once it is through.
        if (p) p(0, -1);
        const QStringList report = dbadmin::Validate(fresh_);
        if (p && !p(1, -1)) throw CancelledError(Tr("Скасовано"));
        if (!report.isEmpty() && !acceptDamaged) throw DamagedDatabaseError(report);
      });
    } catch (...) {
      QFile::remove(fresh_);
      throw;
    }
  }

  // Nobody else may work on the database until it is replaced: with a server
  // it is shut down there (new connections are refused, and the shutdown
  // fails while anyone is still connected); the embedded engine is this
  // program's own.
  void TakeAway() {
    if (server_ && wasOpen_) RefuseWhileShared(db_);
    db_.IBQuery1.Close();
    db_.IBTransaction1.Commit();
    db_.IBDatabase1.Close();
    faults::Reach("restore:closing");
    if (!server_) return;
    shutdownMark_.emplace(file_, WorkKind::Shutdown);
    try {
      dbadmin::ShutDown(connection_, Login(db_));
    } catch (const DatabaseError& e) {
      throw OrvelaError(Tr("Базу даних не вдалося закрити для заміни: до неї підключилися інші "
                           "робочі місця.\nЗакрийте програму на всіх інших ПК і повторіть.\n%1")
                            .arg(e.engineText()));
    }
    shut_ = true;
  }

  // The current database, at rest, packed as a dated archive; its name, or
  // "" when there was no database file.
  QString KeepSafetyCopy(const QDateTime& now, const Runner& run) {
    if (!QFileInfo::exists(file_)) return QString();
    const QString safety = SafetyArchive(now);
    QDir().mkpath(QFileInfo(safety).absolutePath());
    // Packed fast: at the archives' level this copy would take most of a restore's time;
    // it reads back like any other archive, online.
    run(Tr("Збереження поточної бази даних..."),
        [&](const ArchiveProgress& p) { CompressFile(file_, safety, p, ClearCopyState, 1); });
    faults::Reach("restore:archived");
    return safety;
  }

  // The new file takes the old one's place in one rename, so the database's
  // name always holds a whole database: the old one or the new one. The old
  // one keeps a second name until the link has opened the new.
  void Swap() {
    CopyOwnerAndMode(file_, fresh_);
    SyncFile(fresh_);
    QFile::remove(old_);
    if (QFileInfo::exists(file_)) Link(file_, old_);
    faults::Reach("restore:linked");
    Rename(fresh_, file_);
    SyncFolder(QFileInfo(file_).absolutePath());
    faults::Reach("restore:swapped");
  }

  // The link on the new database; should it not open, the old one goes back.
  void OpenNew() {
    try {
      db_.IBDatabase1.Open();
    } catch (...) {
      db_.IBDatabase1.Close();
      if (QFileInfo::exists(old_)) {
        Rename(old_, file_);
        SyncFolder(QFileInfo(file_).absolutePath());
      }
      PutBack();
      throw;
    }
    QFile::remove(old_);
    SyncFolder(QFileInfo(file_).absolutePath());
    if (shutdownMark_) shutdownMark_->Release();
  }

  // After a failure before the swap: the second name of a database that
  // was never replaced goes, and everything is as it was.
  void Undo() {
    if (QFileInfo::exists(old_) && SameFile(old_, file_)) QFile::remove(old_);
    PutBack();
  }

 private:
  // The database online and the link open, as before the replacement.
  void PutBack() {
    QFile::remove(fresh_);
    if (shut_) {
      try {
        dbadmin::BringOnline(connection_, Login(db_));
        shut_ = false;
      } catch (const OrvelaError&) {
        // The mark stays: the next start brings it online.
      }
    }
    if (!shut_ && shutdownMark_) shutdownMark_->Release();
    if (wasOpen_) Reopen(db_, true);
  }

  DataModule& db_;
  const QString connection_, file_, fresh_, old_;
  const bool server_, wasOpen_;
  std::optional<WorkMark> shutdownMark_;
  bool shut_ = false;
};

}  // namespace

QString ReplaceDatabase(DataModule& db, const QString& archive, const QDateTime& now,
                        const Runner& run, bool acceptDamaged) {
  Replacement replacement(db);
  if (!QFileInfo::exists(archive))
    throw FileError(Tr("Файл архіву %1 не знайдено").arg(QDir::toNativeSeparators(archive)));
  replacement.Unpack(archive, run, acceptDamaged);
  QString safety;
  try {
    replacement.TakeAway();
    safety = replacement.KeepSafetyCopy(now, run);
    replacement.Swap();
  } catch (...) {
    replacement.Undo();
    throw;
  }
  replacement.OpenNew();
  return safety;
}

DamagedDatabaseError::DamagedDatabaseError(QStringList report)
    : OrvelaError(Tr("База даних в архіві пошкоджена: перевірка знайшла помилки.\n%1")
                      .arg(report.mid(0, 8).join(u'\n'))),
      report_(std::move(report)) {}

bool BringLeftShutdownOnline(const QString& connection, const QString& user,
                             const QString& password) {
  if (IsEmbeddedPath(connection)) return false;
  const QString file = LocalDatabaseFile(connection);
  if (file.isEmpty() || StateOfWorkMark(file, WorkKind::Shutdown) != MarkState::Left) return false;
  dbadmin::BringOnline(connection, {user, password});
  RemoveWorkMark(file, WorkKind::Shutdown);
  return true;
}

void ClearUpgradeMarks() {
  for (const QString& key : startup::OneTimeScripts()) WriteSetting(key, QString());
}

QStringList ListArchives(const QString& folder) {
  QStringList names;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
  for (const QFileInfo& entry : entries)
    if (entry.fileName().endsWith(QLatin1String(".zip"), Qt::CaseSensitive))
      names.append(entry.fileName());
  std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const QDate da = LeadingDate(a), db = LeadingDate(b);
    if (da.isValid() != db.isValid()) return da.isValid();
    if (da != db) return da < db;
    return ArchiveCaption(a) < ArchiveCaption(b);
  });
  return names;
}

QString ArchiveCaption(const QString& fileName) {
  static const QRegularExpression plain(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}\\.zip$"));
  if (plain.match(fileName).hasMatch()) return fileName.left(10);
  return fileName.endsWith(QLatin1String(".zip")) ? fileName.chopped(4) : fileName;
}

}  // namespace dbservice
