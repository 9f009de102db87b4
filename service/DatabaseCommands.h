// The database service commands of the journal's menu "Сервіс" → "Робота з
// БД" ("Архівація", "Відновлення", "Нова БД") and the hidden backup into
// backup.zip. Administrator commands: at the user level each one refuses.
#pragma once

#include <QString>
#include <functional>

#include "service/RestoreWindow.h"

class QWidget;

class DatabaseCommands : public ArchiveRestorer {
 public:
  explicit DatabaseCommands(QWidget* parent);
  ~DatabaseCommands() override;

  void Archive();       // "Архівація"
  void OpenRestore();   // "Відновлення": the restore window
  void NewDatabase();   // "Нова БД"
  void HiddenBackup();  // the current database into backup.zip

  // Replaces the database from Archive/`fileName` (asked and confirmed by the
  // restore window); true when it was replaced and the program is ending.
  bool RestoreFrom(const QString& fileName) override;

  // What ends the program after a restore or a new database (tests replace it).
  void SetEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }

  // Whether the day's automatic archive is running now: the commands wait
  // for it (each one would close the link or replace the file it reads).
  void SetArchiveRunning(std::function<bool()> running) { archiveRunning_ = std::move(running); }

  TForm29* RestoreWindow() const { return restore_; }
  void EndAfterRestore() override;

 private:
  bool Allowed() const;
  bool Replace(const QString& archive);

  QWidget* parent_;
  TForm29* restore_ = nullptr;
  std::function<void()> endProgram_;
  std::function<bool()> archiveRunning_;
};
