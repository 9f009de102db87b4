#include "service/InterruptedWork.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/Connection.h"
#include "app/DbService.h"
#include "app/FileWrites.h"
#include "app/Settings.h"
#include "app/WorkMarks.h"
#include "widgets/Dialogs.h"

namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

bool SameFile(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Half-written files of an interrupted write: a file's temporary twin
// "<name>.XXXXXX" (six letters or digits) that is written whole before it
// takes the name. `name` is a pattern of the name.
QStringList HalfWritten(const QString& folder, const QString& name) {
  const QRegularExpression pattern(QStringLiteral("^") + name +
                                   QStringLiteral("\\.[A-Za-z0-9]{6}$"));
  QStringList found;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
  for (const QFileInfo& entry : entries)
    if (!entry.isSymLink() && pattern.match(entry.fileName()).hasMatch())
      found << entry.absoluteFilePath();
  return found;
}

// Offers a leftover whole database back in the place of a missing one.
bool OfferInstead(const QString& file, const QString& leftover) {
  if (!QFileInfo(leftover).isFile()) return false;
  const int answer = ShowMessage(
      QStringLiteral("Файл бази даних не знайдено:\n%1\n\nПоруч лежить %2 — база даних, що "
                     "залишилася від відновлення, яке не було завершено.\n\nПовернути її на місце "
                     "бази даних?")
          .arg(Native(file), QFileInfo(leftover).fileName()),
      QStringLiteral("Увага!"), MsgIcon::Warning, MsgYes | MsgNo, MsgYes);
  if (answer != MsgYes) return false;
  if (!QFile::rename(leftover, file)) {
    ShowError(
        QStringLiteral("Не вдалося перейменувати %1 на %2.").arg(Native(leftover), Native(file)),
        QStringLiteral("Помилка"));
    return false;
  }
  SyncFolder(QFileInfo(file).absolutePath());
  ShowInformation(QStringLiteral("Базу даних повернуто на місце:\n%1").arg(Native(file)));
  return true;
}

void TidyBesideDatabase(const QString& file) {
  // Another copy of the program on this computer may be restoring or
  // archiving right now: what lies beside the database is its work.
  if (StateOfWorkMark(file, WorkKind::Shutdown) == MarkState::Held ||
      StateOfWorkMark(file, WorkKind::Backup) == MarkState::Held)
    return;
  const QString folder = QFileInfo(file).absolutePath();
  const QString fresh = file + QStringLiteral(".new");
  const QString old = file + QStringLiteral(".old");

  if (!QFileInfo::exists(file)) {
    // The database is missing: a leftover whole database is the shop's data.
    // The one it worked on last first, then the one being restored.
    if (!OfferInstead(file, old)) OfferInstead(file, fresh);
    if (!QFileInfo::exists(file)) return;
  }

  // The database is there, so a new file beside it never took its place (the
  // swap is one rename): it is only a copy of an archive.
  QStringList removed;
  QStringList leftovers =
      HalfWritten(folder, QRegularExpression::escape(QFileInfo(fresh).fileName()));
  leftovers << fresh
            << HalfWritten(QDir::current().filePath(QStringLiteral("Archive")),
                           QStringLiteral(".+\\.zip"));
  for (const QString& leftover : leftovers)
    if (QFileInfo(leftover).isFile() && !QFileInfo(leftover).isSymLink() && QFile::remove(leftover))
      removed << QFileInfo(leftover).fileName();
  if (!removed.isEmpty())
    ShowInformation(QStringLiteral("Відновлення або архівацію бази даних було перервано. "
                                   "Недописані файли видалено:\n%1\n\nБаза даних не змінилася.")
                        .arg(removed.join(u'\n')));

  if (QFileInfo(old).isFile() && !QFileInfo(old).isSymLink()) {
    if (SameFile(old, file)) {
      QFile::remove(old);  // the database's own second name: nothing else is in it
    } else if (ShowMessage(QStringLiteral("Поруч з базою даних лежить %1 — попередня база даних, "
                                          "яку замінило відновлення, що не було завершено. Її "
                                          "копія є в папці Archive (\"перед заміною\").\n\n"
                                          "Видалити цей файл?")
                               .arg(QFileInfo(old).fileName()),
                           QStringLiteral("Запит"), MsgIcon::Question, MsgYes | MsgNo,
                           MsgNo) == MsgYes) {
      QFile::remove(old);
    }
  }
}

}  // namespace

void CheckBeforeConnecting() {
  const QString path = ReadSetting(QStringLiteral("Path"));
  const QString file = dbservice::LocalDatabaseFile(path);
  if (file.isEmpty()) return;
  try {
    if (dbservice::BringLeftShutdownOnline(path, DatabaseUser(), DatabasePassword()))
      ShowInformation(
          QStringLiteral("Відновлення бази даних було перервано, і база даних "
                         "лишилася закритою для підключень. Її знову відкрито для "
                         "роботи; дані в ній ті, що були до відновлення."));
  } catch (const OrvelaError& e) {
    ShowError(QStringLiteral("Відновлення бази даних було перервано, і база даних лишилася "
                             "закритою для підключень. Відкрити її не вдалося:\n") +
                  e.text(),
              QStringLiteral("Помилка"));
  }
  TidyBesideDatabase(file);
}

void CheckAfterConnecting() {
  DataModule& db = Db();
  if (!db.IBDatabase1.Connected()) return;
  try {
    if (dbservice::EndLeftBackup(db))
      ShowInformation(
          QStringLiteral("Попередню архівацію бази даних було перервано, і база даних "
                         "лишилася в режимі резервного копіювання. Цей режим "
                         "завершено; зроблені відтоді зміни збережено."));
  } catch (const OrvelaError& e) {
    ShowError(QStringLiteral("Попередню архівацію бази даних було перервано, і база даних "
                             "лишилася в режимі резервного копіювання. Завершити його не "
                             "вдалося:\n") +
                  e.text(),
              QStringLiteral("Помилка"));
  }
}
