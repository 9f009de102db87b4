// TForm53, "Автомобілі клієнтів": every car of every client, with search, add,
// change, remove, copy of the VIN code and the spreadsheet.
#pragma once

#include <QDialog>

#include "app/ClientLinks.h"

class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TForm54;

class TForm53 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm53(JournalClients* journal, QWidget* parent = nullptr);

  // Shows the directory modally; when it closes, the journal's car filter is
  // filled again for the client chosen there.
  void OpenDirectory();

  TForm54* Editor() const { return editor_; }

  // Commands.
  void AddCar();
  void ChangeCar();
  void RemoveCar();
  void CopyVin();
  void ExportList();
  void Search();
  void ShowAll();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillAll();
  QTreeWidgetItem* Selected() const;

  JournalClients* journal_ = nullptr;
  TForm54* editor_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QMenu* popup_ = nullptr;
};
