// TForm13, the suppliers directory "Довідник постачальників": every supplier,
// searched by the start of the name, added, changed, removed and exported.
#pragma once

#include <QDialog>

#include "directories/ReferenceStore.h"

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TForm14;

class TForm13 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm13(QWidget* parent = nullptr);
  ~TForm13() override;

  // Resets and fills the window; OpenDirectory does this, then shows it modally.
  void Prepare();
  void OpenDirectory();

  TForm14* Editor() const { return editor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(const QList<references::Supplier>& suppliers);
  void Search();
  void AddClicked();
  void ChangeClicked(bool byDoubleClick);
  void DeleteClicked();
  void ExportClicked();
  // The user level may only look, add and export.
  bool MayChange() const;
  references::Supplier RowSupplier(const QTreeWidgetItem* item) const;
  QList<references::Supplier> ListedSuppliers() const;

  QToolButton* add_ = nullptr;
  QToolButton* export_ = nullptr;
  QToolButton* change_ = nullptr;
  QToolButton* delete_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTreeWidget* list_ = nullptr;
  TForm14* editor_ = nullptr;
};
