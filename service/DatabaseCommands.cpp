/*
 * Carries out the database service commands, and each one first passes Allowed, which refuses
 * user-level access and refuses while the automatic archive says it is running. Archive and
 * HiddenBackup pack the database into a dated archive or backup.zip. RestoreFrom and NewDatabase
 * both go through Replace, which swaps in an archive and then clears the upgrade marks. Long steps
 * run through Runner, off the window's thread behind a progress window, and a cancel comes back as
 * CancelledError. After a new database, the replaceable endProgram_ ends the program, and
 * EndAfterRestore does the same for the restore window.
 */
#include "service/DatabaseCommands.h"

#include <QCoreApplication>
#include <QDir>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/DbService.h"
#include "app/Seams.h"
#include "app/Signals.h"
#include "widgets/Dialogs.h"
#include "widgets/OffThreadWork.h"

DatabaseCommands::DatabaseCommands(QWidget* parent)
    : parent_(parent), endProgram_([] { EndProgram(); }) {}

DatabaseCommands::~DatabaseCommands() = default;

bool DatabaseCommands::Allowed() const {
  if (AccessLevel == Access::User) {
    ShowMessage(QStringLiteral("Ця команда доступна лише адміністратору."),
                QStringLiteral("Увага!"), MsgIcon::Error);
    return false;
  }
  // When archiveRunning_ is unset, no archive is counted as running.
  if (archiveRunning_ && archiveRunning_()) {
    ShowWarning(QStringLiteral("Зараз триває автоматична архівація бази даних (її видно в рядку "
                               "стану журналу).\nДочекайтеся її завершення і повторіть."));
    return false;
  }
  return true;
}

namespace {

// Each long step off the window's thread behind a progress window; a cancel
// reaches the service's code as the work's CancelledError.
dbservice::Runner Runner(QWidget* parent) {
  // Every step the service asks for gets its own OffThreadWork and progress window, which are
  // destroyed when the step ends.
  return [parent](const QString& text, const std::function<void(const ArchiveProgress&)>& work) {
    OffThreadWork step(parent);
    step.ShowProgress(text);
    if (step.Run(work) == OffThreadWork::Cancelled)
      throw CancelledError(QStringLiteral("Скасовано"));
  };
}

}  // namespace

void DatabaseCommands::Archive() {
  if (!Allowed()) return;
  ShowMessage(QStringLiteral("Необіхно закрити програму\n\r на всіх ПК перед архівацією БД!"),
              QStringLiteral("Увага!"), MsgIcon::Warning);
  try {
    // The archive's name comes from today's date through DatedArchive.
    dbservice::ArchiveDatabase(Db(), dbservice::DatedArchive(Today()), Runner(parent_));
  } catch (const CancelledError&) {
    ShowInformation(QStringLiteral("Архівацію скасовано, архів не змінено."));
    return;
  } catch (const OrvelaError& e) {
    ShowError(e.text(), QStringLiteral("Помилка"));
    return;
  }
  ShowInformation(QStringLiteral("Архівація БД виконана"));
}

void DatabaseCommands::HiddenBackup() {
  if (!Allowed()) return;
  try {
    // backup.zip lies in the current folder, the same file NewDatabase replaces the database from.
    dbservice::ArchiveDatabase(Db(), QDir::current().filePath(QStringLiteral("backup.zip")),
                               Runner(parent_));
  } catch (const CancelledError&) {
    // A cancelled hidden backup ends without any message.
    return;
  } catch (const OrvelaError& e) {
    ShowError(e.text(), QStringLiteral("Помилка"));
    return;
  }
  ShowMessage(QStringLiteral("Backup complete"), QStringLiteral("Orvela"), MsgIcon::None);
}

void DatabaseCommands::OpenRestore() {
  if (!Allowed()) return;
  if (!restore_) restore_ = new TForm29(*this, parent_);
  restore_->ShowRestore();
}

bool DatabaseCommands::Replace(const QString& archive) {
  bool acceptDamaged = false;
  // The loop repeats only after the user accepts a damaged database; every other outcome either
  // breaks out or returns false.
  for (;;) {
    try {
      dbservice::ReplaceDatabase(Db(), archive, Now(), Runner(parent_), acceptDamaged);
      break;
    } catch (const dbservice::DamagedDatabaseError& e) {
      // A damaged copy may still be the best one a shop has: the user decides,
      // warned, and the current database is archived before it is replaced.
      if (ShowMessage(e.text() + QStringLiteral("\n\nВідновити цю базу даних попри помилки? "
                                                "Поточну базу даних буде збережено в архіві."),
                      QStringLiteral("Увага!"), MsgIcon::Warning, MsgYes | MsgNo, MsgNo) != MsgYes)
        return false;
      acceptDamaged = true;
    } catch (const CancelledError&) {
      ShowInformation(QStringLiteral("Скасовано. База даних не змінилася."));
      return false;
    } catch (const OrvelaError& e) {
      ShowError(e.text(), QStringLiteral("Помилка"));
      return false;
    }
  }
  // The upgrade scripts check what the new database lacks and run again at
  // the next start.
  dbservice::ClearUpgradeMarks();
  return true;
}

bool DatabaseCommands::RestoreFrom(const QString& fileName) {
  if (!Allowed()) return false;
  // The name is looked up under Archive in the current folder, so "x.zip" becomes
  // <current>/Archive/x.zip.
  return Replace(QDir::current().filePath(QStringLiteral("Archive/") + fileName));
}

void DatabaseCommands::NewDatabase() {
  if (!Allowed()) return;
  if (ShowMessage(QStringLiteral("Створити нову базу даних? Існуюча інформація буле втрачена!"),
                  QStringLiteral("Увага!"), MsgIcon::Warning, MsgYes | MsgNo, MsgNo) != MsgYes)
    return;
  // The new database comes from backup.zip in the current folder; a refused, cancelled or failed
  // replace stops here, and the program goes on.
  if (!Replace(QDir::current().filePath(QStringLiteral("backup.zip")))) return;
  ShowInformation(QStringLiteral("БД створена. Перезапустіть програму"));
  endProgram_();
}

void DatabaseCommands::EndAfterRestore() {
  endProgram_();
}
