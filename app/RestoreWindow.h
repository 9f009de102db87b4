// TForm29, "Відновлення БД": the archives of the folder "Archive", restoring
// the database from the chosen one and deleting archives.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;
class DatabaseCommands;

class TForm29 : public QDialog {
  Q_OBJECT
 public:
  TForm29(DatabaseCommands& commands, QWidget* parent = nullptr);
  void ShowRestore();  // modally over its parent

  void FillList();
  void RestoreClicked();
  void DeleteClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString SelectedFile() const;  // the chosen archive's file name, "" without one

  DatabaseCommands& commands_;
  QTreeWidget* list_ = nullptr;
};
