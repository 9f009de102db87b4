// TForm8, the client editor ("Новий клієнт" / "Змінити дані"): the fields of
// one client, stored on "Зберегти".
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "widgets/Controls.h"

class QComboBox;
class QLineEdit;
class QToolButton;

class TForm8 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* parent = nullptr);

  // Resets the fields for the mode (change mode: from `row`, the directory's
  // list row with the ID last) without showing the window.
  void Prepare(EditMode mode, const QStringList& row = {});
  // Prepare, then show modally; true when the client was stored.
  bool Edit(EditMode mode, const QStringList& row = {});

  EditMode Mode() const { return mode_; }
  bool Saved() const { return saved_; }
  // The values as stored (the list row, ID last; -1 for a new client).
  const QStringList& StoredRow() const { return stored_; }

  // "Зберегти".
  void SaveClicked();

 private:
  void BuildWindow();
  QStringList ReadFields() const;
  QWidget* FieldWidget(int field) const;

  QList<QLineEdit*> edits_;  // by field; null for the car drop-down
  QComboBox* car_ = nullptr;
  QToolButton* saveButton_ = nullptr;
  EditMode mode_ = EditMode::New;
  QString id_ = QStringLiteral("-1");
  QString oldName_;
  QStringList stored_;
  bool saved_ = false;
};
