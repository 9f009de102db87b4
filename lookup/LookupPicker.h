// TForm4, the lookup picker "Довідник": a reference list narrowed while the
// user types, whose double-clicked entry goes into the caller's grid cell.
#pragma once

#include <QDialog>

#include "lookup/LookupCaller.h"
#include "lookup/LookupStore.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);

  // Set by the caller just before it opens the picker.
  void SetCaller(int callerCode, LookupCaller* caller);
  // Resets and fills the window for the caller; ShowPicker does this, then exec().
  void Prepare();
  void ShowPicker();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(const QString& search, bool opening);
  void Choose(QTreeWidgetItem* item);

  QTreeWidget* list_ = nullptr;  // the entries
  QLineEdit* search_ = nullptr;  // what they start with
  int callerCode_ = 0;
  LookupCaller* caller_ = nullptr;
  lookup::LookupList source_;
};
