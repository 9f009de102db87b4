// TForm7, "Довідник клієнтів": every client, with incremental search, add,
// change, remove, copy of the car and the VIN code, and the spreadsheet.
#pragma once

#include <QDialog>

#include "app/ClientLinks.h"

class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TForm8;

class TForm7 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm7(JournalClients* journal, QWidget* parent = nullptr);

  // Shows the directory modally; when it closes, the journal's client filter
  // is filled again.
  void OpenDirectory();

  TForm8* Editor() const { return editor_; }

  // Commands.
  void AddClient();
  void ChangeClient();
  void RemoveClient();
  void CopyCar();
  void CopyVin();
  void ExportList();
  void Search();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolBar();
  void BuildList();
  void Fill(const QList<QStringList>& rows);
  QTreeWidgetItem* Selected() const;
  bool Restricted() const;

  JournalClients* journal_ = nullptr;
  TForm8* editor_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* popupChange_ = nullptr;
  QAction* popupRemove_ = nullptr;
  QToolButton* changeButton_ = nullptr;
  QToolButton* removeButton_ = nullptr;
};
