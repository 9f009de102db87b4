// TForm14, the supplier editor "Новий постачальник" / "Змінити дані": the ten
// values of one supplier, checked and stored by "Зберегти".
#pragma once

#include <QDialog>

#include "directories/ReferenceStore.h"
#include "widgets/Controls.h"

class QLineEdit;
class QPushButton;

// How a directory opens its editor.
class TForm14 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm14(QWidget* parent = nullptr);

  // Set by the directory just before it shows the editor: the mode and, to
  // change one, the supplier as its row shows it.
  void Prepare(EditMode mode, const references::Supplier& supplier = {});
  // Prepare, then modally; true when the supplier was stored.
  bool Edit(EditMode mode, const references::Supplier& supplier = {});

  EditMode Mode() const { return mode_; }
  // What the last successful save stored.
  const references::Supplier& Stored() const { return stored_; }
  bool Saved() const { return saved_; }

 private:
  void SaveClicked();
  references::Supplier ReadFields() const;

  QList<QLineEdit*> fields_;  // in the order of the supplier's values
  QPushButton* save_ = nullptr;
  EditMode mode_ = EditMode::New;
  QString id_;
  references::Supplier stored_;
  bool saved_ = false;
};
