// TForm29, "Відновлення БД": the archives of the folder "Archive", restoring
// the database from the chosen one and deleting archives.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;

// What the window asks of the database commands, which own it.
class ArchiveRestorer {
 public:
  virtual ~ArchiveRestorer() = default;
  // Replaces the database from Archive/`fileName`; true when it was replaced.
  virtual bool RestoreFrom(const QString& fileName) = 0;
  // Ends the program once the user has been told of the restore.
  virtual void EndAfterRestore() = 0;
};

class TForm29 : public QDialog {
  Q_OBJECT
 public:
  TForm29(ArchiveRestorer& commands, QWidget* parent = nullptr);
  void ShowRestore();  // modally over its parent

  void FillList();
  void RestoreClicked();
  void DeleteClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString SelectedFile() const;  // the chosen archive's file name, "" without one

  ArchiveRestorer& commands_;
  QTreeWidget* list_ = nullptr;
};
